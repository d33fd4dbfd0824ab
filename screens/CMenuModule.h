#pragma once

#include "screens/CScreenModule.h"
#include "ui/CButton.h"
#include "ui/CCommand.h"
#include "ui/CMessageBox.h"

#include <cstddef>
#include <span>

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
    HRESULT OnDraw() override;
    // The arrow keys move a frame over the column; Enter or Space presses the
    // framed button. A box that is up takes the keys.
    HRESULT OnKey(std::uint32_t key) override;

    // The colour of the keyboard's frame (orange), as on the game screen.
    static constexpr std::uint16_t KEY_FRAME = 0x7E00;
    // The button the keyboard's frame is on: the first once the keyboard has
    // been used in this run, else null before the first arrow.
    CButton* GetKeyFocus() const { return m_keyFocus; }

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
    // The column from the top, as it is shown.
    std::span<CButton* const> Column() const;
    HRESULT MoveKeyFocus(bool down);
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
    CButton* m_column[6] = {};
    std::size_t m_columnSize = 0;
    CButton* m_keyFocus = nullptr;
};
