#pragma once

#include "game/CScoreTable.h"
#include "platform/Rect.h"
#include "screens/CScreenModule.h"
#include "ui/CButton.h"
#include "ui/CCommand.h"

#include <cstddef>

// The score table one layout at a time: its name, how often it was played and
// won, and its ten fastest games. Two arrows step through the layouts; the back
// button returns to the main menu. Tapping the line of a game opens it in the
// replay, when its moves make a whole game.
class CScoresModule : public CScreenModule {
public:
    static constexpr std::uint32_t ID = MODULE_SCORES;

    // The arrows' labels: font cells of the previous and the next arrow.
    static constexpr char16_t PREVIOUS_ARROW = 16;
    static constexpr char16_t NEXT_ARROW = 17;

    explicit CScoresModule(const ScreenContext& context);

    HRESULT OnCreate() override;
    HRESULT OnSize(std::int32_t width, std::int32_t height) override;
    // Left and Right step through the layouts as the arrows do.
    HRESULT OnKey(std::uint32_t key) override;
    HRESULT OnDraw() override;
    HRESULT OnLButtonDown(std::int32_t x, std::int32_t y) override;
    HRESULT OnLButtonUp(std::int32_t x, std::int32_t y) override;

    // The lines of the content in screen coordinates: the title, the games
    // played, the games won, then the ten entries.
    static constexpr int TITLE_LINE = 0;
    static constexpr int FIRST_ENTRY_LINE = 3;
    Rect LineRect(int line) const;
    // The place of the entry whose line holds the point, or -1.
    int EntryAt(std::int32_t x, std::int32_t y) const;

    // The line of one entry: its time, a space and the player's name; empty
    // for an entry that holds no game.
    static CString EntryLine(const CScoreEntry& entry, const CLanguageManager& language);
    // A game's time in the format of its largest unit.
    static CString TimeText(const PlayTime& time, const CLanguageManager& language);
    // A count (games played or won) in its text (`id`), in the form and the
    // digits of the language. The count is unsigned, and a text's "%d" shows
    // it whole above 2^31 - 1 too.
    static CString CountLine(const CLanguageManager& language, std::int32_t id, std::uint32_t count);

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
    // The entry at the place of the current record, when it can be watched.
    const CScoreEntry* WatchableEntry(int place) const;

    Rect m_content;
    std::size_t m_current = 0;
    // The entry line the stylus went down on, or -1.
    int m_pressedEntry = -1;
    CButton m_previous;
    CButton m_next;
    CButton m_back;
};
