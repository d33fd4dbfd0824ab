#pragma once

#include "screens/CScreenModule.h"
#include "ui/CButton.h"
#include "ui/CCommand.h"
#include "ui/CMessageBox.h"

// The main menu: one column of buttons, each of which plays a sound and posts
// the command of its screen. With a game in progress a Continue game button
// heads the column, and New game first asks whether to give that game up.
class CMenuModule : public CScreenModule {
public:
    static constexpr std::uint32_t ID = MODULE_MENU;

    explicit CMenuModule(const ScreenContext& context);
    ~CMenuModule() override;

    HRESULT OnCreate() override;
    HRESULT OnSize(std::int32_t width, std::int32_t height) override;

    // Set when the menu was made with a game in progress.
    bool HasContinueButton() const { return m_hasContinue; }
    CButton& GetNewGameButton() { return m_newGame; }
    CButton& GetContinueButton() { return m_continue; }
    CButton& GetOptionsButton() { return m_options; }
    CButton& GetScoresButton() { return m_scores; }
    CButton& GetHelpButton() { return m_help; }
    CButton& GetExitButton() { return m_exit; }
    CMessageBox& GetConfirmation() { return m_confirm; }

private:
    bool IsGameInProgress() const;
    HRESULT CreateButton(CButton& button, std::int32_t textId, HRESULT (CMenuModule::*handler)(CWidget*));
    HRESULT Attach(CButton& button);
    HRESULT CreateConfirmation();

    HRESULT OnNewGame(CWidget* sender);
    HRESULT OnContinueGame(CWidget* sender);
    HRESULT OnOptions(CWidget* sender);
    HRESULT OnScores(CWidget* sender);
    HRESULT OnHelp(CWidget* sender);
    HRESULT OnExit(CWidget* sender);
    HRESULT OnConfirmYes(CWidget* sender);
    HRESULT OnConfirmNo(CWidget* sender);

    bool m_hasContinue = false;
    CButton m_newGame;
    CButton m_continue;
    CButton m_options;
    CButton m_scores;
    CButton m_help;
    CButton m_exit;
    CMessageBox m_confirm;
};
