#pragma once

#include "game/CScoreTable.h"
#include "platform/Rect.h"
#include "screens/CScreenModule.h"
#include "ui/CButton.h"
#include "ui/CCommand.h"

#include <cstddef>

// The score table one layout at a time: its name, how often it was played and
// won, and its ten fastest games. Two arrows step through the layouts; the back
// button returns to the main menu.
class CScoresModule : public CScreenModule {
public:
    static constexpr std::uint32_t ID = MODULE_SCORES;

    // The arrows' labels: font cells of the previous and the next arrow.
    static constexpr char16_t PREVIOUS_ARROW = 16;
    static constexpr char16_t NEXT_ARROW = 17;

    explicit CScoresModule(const ScreenContext& context);

    HRESULT OnCreate() override;
    HRESULT OnSize(std::int32_t width, std::int32_t height) override;
    HRESULT OnDraw() override;

    // The line of one entry: its time, a space and the player's name; empty
    // for an entry that holds no game.
    static CString EntryLine(const CScoreEntry& entry, const CLanguageManager& language);
    // A count (games played or won) in its text. The count is unsigned, and a
    // text's "%d" shows it whole above 2^31 - 1 too.
    static CString CountLine(const CString& format, std::uint32_t count);

    std::size_t GetCurrentRecord() const { return m_current; }
    const Rect& GetContentRect() const { return m_content; }
    CButton& GetPreviousButton() { return m_previous; }
    CButton& GetNextButton() { return m_next; }
    CButton& GetBackButton() { return m_back; }

private:
    const CScoreTable& Table() const;
    HRESULT UpdateArrows();
    HRESULT OnPreviousClicked(CWidget* sender);
    HRESULT OnNextClicked(CWidget* sender);

    Rect m_content;
    std::size_t m_current = 0;
    CButton m_previous;
    CButton m_next;
    CButton m_back;
};
