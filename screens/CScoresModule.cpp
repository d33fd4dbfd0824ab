/*
 * Shows the score table one record at a time, and hands a tapped entry to the replay. m_current
 * selects the record: the arrows change it, and it is checked against the table's size before a
 * record is read. OnSize must have set m_content before lines are drawn or hit, since LineRect
 * derives their places from it for both OnDraw and EntryAt. The handover carries the record and
 * place out to the replay, and the record back when the player returns.
 */
#include "screens/CScoresModule.h"

#include "game/CBoard.h"
#include "game/CReplay.h"
#include "game/ISoundSink.h"
#include "platform/Keys.h"
#include "platform/Trace.h"
#include "screens/ScreenHandover.h"
#include "services/CGraphics.h"
#include "services/CLanguageManager.h"
#include "ui/CCommand.h"
#include "ui/Scale.h"
#include "ui/Text.h"

CScoresModule::CScoresModule(const ScreenContext& context) : CScreenModule(ID, context, PIC_BKG_SCORES) {}

// The table belongs to the board; it is fetched anew at each use and not kept here.
const CScoreTable& CScoresModule::Table() const {
    return Context().board.Scores();
}

HRESULT CScoresModule::OnCreate() {
    Trace(u"Info: CScoresModule::OnCreate\n");
    CGraphics& graphics = Context().graphics;
    CImage* arrow = graphics.GetImage(PIC_BUTTON_SMALL);
    RETURN_IF_FAILED(m_previous.Create(CString(1, PREVIOUS_ARROW), Rect{}, arrow, Font(false)));
    RETURN_IF_FAILED(m_previous.SetHandler(EVT_CLICKED, this, &CScoresModule::OnPreviousClicked));
    RETURN_IF_FAILED(AddChild(&m_previous));
    RETURN_IF_FAILED(m_next.Create(CString(1, NEXT_ARROW), Rect{}, arrow, Font(false)));
    RETURN_IF_FAILED(m_next.SetHandler(EVT_CLICKED, this, &CScoresModule::OnNextClicked));
    RETURN_IF_FAILED(AddChild(&m_next));
    RETURN_IF_FAILED(CreateBackButton(m_back));
    (void)LoadBackground();
    m_current = 0;
    // Back from watching a game: the layout of that game again.
    ScreenHandover& handover = Context().handover;
    // The stored index is used only if the table still has such a record. With three records an
    // index of 3 is refused and the first record is shown.
    if (handover.backFromReplay && handover.scoresRecord < Table().RecordCount())
        m_current = handover.scoresRecord;
    // Cleared even when the index was refused, so that a later opening of the screen starts at the
    // first record.
    handover.backFromReplay = false;
    // Comes after m_current is settled, because the arrows' visibility depends on it.
    return UpdateArrows();
}

HRESULT CScoresModule::OnSize(std::int32_t width, std::int32_t height) {
    RETURN_IF_FAILED(CScreenModule::OnSize(width, height));
    const bool portrait = IsPortrait();
    const Rect frame = Frame();
    const std::int32_t ox = frame.left + ScaleX(portrait ? 10 : 90);
    const std::int32_t oy = frame.top + ScaleY(portrait ? 90 : 10);
    RETURN_IF_FAILED(m_previous.SetRect(ox + ScaleX(5), oy + ScaleY(5), ScaleX(16), ScaleY(16)));
    RETURN_IF_FAILED(m_next.SetRect(ox + ScaleX(199), oy + ScaleY(5), ScaleX(16), ScaleY(16)));
    RETURN_IF_FAILED(PlaceBackButton(m_back));
    const std::int32_t left = ox + ScaleX(5);
    const std::int32_t top = oy + ScaleY(5);
    // The text area shares its top with the arrows and spans them: the right arrow ends at 199 +
    // 16 = 215 units, as the area does at 5 + 210. The title's line therefore runs between the
    // arrows.
    m_content = {left, top, left + ScaleX(210), top + ScaleY(210)};
    return S_OK;
}

HRESULT CScoresModule::UpdateArrows() {
    const std::size_t count = Table().RecordCount();
    const HRESULT hr = m_previous.SetVisible(m_current != 0);
    // The test for an empty table comes first because count is unsigned: 0 - 1 would wrap to a
    // huge number and show the arrow. With three records and m_current at 2, 2 < 2 is false and
    // the arrow is hidden. Both arrows are set even if the first call fails.
    return FirstFailure(hr, m_next.SetVisible(count > 0 && m_current < count - 1));
}

HRESULT CScoresModule::OnKey(std::uint32_t key) {
    const HRESULT routed = CScreenModule::OnKey(key);
    if (Failed(routed) || routed == S_OK)
        return routed;
    // Reached only when the base class did not take the key. Left and Right are bound to the arrow
    // buttons, so they need no stepping code of their own.
    return ClickBoundButton(key, {{VK_LEFT, m_previous}, {VK_RIGHT, m_next}});
}

HRESULT CScoresModule::OnPreviousClicked(CWidget*) {
    Play(SOUND_TAP);
    // m_current is unsigned, so a step below 0 would wrap; at the first record it stays where it
    // is.
    if (m_current > 0)
        --m_current;
    const HRESULT hr = UpdateArrows();
    return Failed(hr) ? hr : Invalidate();
}

HRESULT CScoresModule::OnNextClicked(CWidget*) {
    Play(SOUND_TAP);
    const std::size_t count = Table().RecordCount();
    // The same bound as in UpdateArrows, so the index cannot pass the last record.
    if (count > 0 && m_current < count - 1)
        ++m_current;
    const HRESULT hr = UpdateArrows();
    return Failed(hr) ? hr : Invalidate();
}

CString CScoresModule::EntryLine(const CScoreEntry& entry, const CLanguageManager& language) {
    // An unused entry gives an empty text; its line keeps its place on the screen.
    if (entry.empty)
        return {};
    CString line;
    line.Format(u"%s %s", TimeText(entry.time, language), entry.playerName);
    return line;
}

// Picks the shortest form that holds the time. 0 days, 2 hours, 5 minutes and 9 seconds take the
// hours form with 2, 5, 9; a time of a day or more takes the days form, even with 0 hours.
CString CScoresModule::TimeText(const PlayTime& t, const CLanguageManager& language) {
    const std::int32_t days = t.days, hours = t.hours, minutes = t.minutes, seconds = t.seconds;
    CString time;
    if (days > 0)
        time.Format(language.GetVariableText(LANG_TIME_DAYS).View(), days, hours, minutes, seconds);
    else if (hours > 0)
        time.Format(language.GetVariableText(LANG_TIME_HOURS).View(), hours, minutes, seconds);
    else
        time.Format(language.GetVariableText(LANG_TIME).View(), minutes, seconds);
    return time;
}

CString CScoresModule::CountLine(const CLanguageManager& language, std::int32_t id, std::uint32_t count) {
    // Widened to 64 bits, so a count above the signed 32-bit range stays positive.
    return language.FormatCount(id, std::int64_t{count});
}

Rect CScoresModule::LineRect(int line) const {
    const std::int32_t h = static_cast<std::int32_t>(FontHeight(Font(true)));
    // The title is followed by a wider gap, the counts by one a little wider.
    std::int32_t top = m_content.top;
    for (int i = 0; i < line; ++i)
        top += h + ScaleY(i == 0 ? 6 : i == 2 ? 4 : 2);
    // The height includes the ordinary gap of 2 units, so neighbouring entry lines leave no dead
    // strip between them for a tap.
    return {m_content.left, top, m_content.right, top + h + ScaleY(2)};
}

// Goes by position alone and returns the place from 0, or -1 off the entries. Whether the entry
// can be watched is left to WatchableEntry.
int CScoresModule::EntryAt(std::int32_t x, std::int32_t y) const {
    for (int place = 0; place < CLayoutScores::ENTRIES; ++place) {
        const Rect line = LineRect(FIRST_ENTRY_LINE + place);
        // Lines touch: the bottom edge belongs to the next one.
        if (x >= line.left && x < line.right && y >= line.top && y < line.bottom)
            return place;
    }
    return -1;
}

// The pointer leads into the board's table. Only a negative place is refused here; callers must
// keep it below ENTRIES, as the results of EntryAt are.
const CScoreEntry* CScoresModule::WatchableEntry(int place) const {
    if (place < 0 || m_current >= Table().RecordCount())
        return nullptr;
    const CScoreEntry& entry = Table().Record(m_current).entries[static_cast<std::size_t>(place)];
    // A damaged or hand-made entry is not offered.
    return !entry.empty && CReplay::IsWholeGame(entry.moves) ? &entry : nullptr;
}

HRESULT CScoresModule::OnLButtonDown(std::int32_t x, std::int32_t y) {
    const HRESULT hr = CScreenModule::OnLButtonDown(x, y);
    // A press that the base class took or failed on must not count as one on an entry, so an
    // earlier one is forgotten.
    if (Failed(hr) || hr == S_OK) {
        m_pressedEntry = -1;
        return hr;
    }
    // A press on any entry line is claimed, even on an empty one; the lift decides whether there
    // is a game to show.
    m_pressedEntry = EntryAt(x, y);
    return m_pressedEntry >= 0 ? S_OK : S_FALSE;
}

HRESULT CScoresModule::OnLButtonUp(std::int32_t x, std::int32_t y) {
    const HRESULT hr = CScreenModule::OnLButtonUp(x, y);
    const int pressed = m_pressedEntry;
    // Cleared before the first return, so that no way out leaves a press behind for the next lift.
    m_pressedEntry = -1;
    if (Failed(hr) || hr == S_OK)
        return hr;
    // Down and up on the same line, as a button wants them.
    if (pressed < 0 || EntryAt(x, y) != pressed || !WatchableEntry(pressed))
        return S_FALSE;
    Play(SOUND_TAP);
    ScreenHandover& handover = Context().handover;
    // Filled in before the command is posted, since the replay takes its entry from the handover.
    handover.scoresRecord = m_current;
    handover.scoresPlace = static_cast<std::size_t>(pressed);
    Post(CMD_REPLAY);
    return S_OK;
}

HRESULT CScoresModule::OnDraw() {
    RETURN_IF_FAILED(CScreenModule::OnDraw());
    const CScoreTable& table = Table();
    // With no record to show, only what the base class draws appears.
    if (m_current >= table.RecordCount())
        return S_OK;
    const CLayoutScores& record = table.Record(m_current);
    CBitmapFont* font = Font(true);
    CSurface& surface = GetSurface();
    // The texts are drawn where they fit; a line outside the surface draws nothing.
    const auto draw = [&](int line, const CString& text, std::uint32_t flags) {
        // LineRect gives client pixels, while the surface starts at the module's own corner. With
        // the module's left at 20, a line at 25 is drawn at 5.
        const Rect r = LineRect(line).Offset(-GetRect().left, -GetRect().top);
        const HRESULT drawn = DrawText(surface, text, r, font, flags);
        return Failed(drawn) ? drawn : S_OK;
    };

    CString text;
    text.Format(Text(LANG_LBL_LAYOUT_NAME).View(), Context().language.GetLayoutName(record.layoutName));
    RETURN_IF_FAILED(draw(TITLE_LINE, text, TEXT_CENTER));
    RETURN_IF_FAILED(draw(
        TITLE_LINE + 1, CountLine(Context().language, LANG_LBL_LAYOUT_PLAYED, record.played), TEXT_VCENTER));
    RETURN_IF_FAILED(
        draw(TITLE_LINE + 2, CountLine(Context().language, LANG_LBL_LAYOUT_WIN, record.won), TEXT_VCENTER));
    // Empty entries are drawn too, as empty texts, so each place stays on the line where EntryAt
    // looks for it.
    for (int place = 0; place < CLayoutScores::ENTRIES; ++place) {
        const CScoreEntry& entry = record.entries[static_cast<std::size_t>(place)];
        RETURN_IF_FAILED(draw(FIRST_ENTRY_LINE + place, EntryLine(entry, Context().language), TEXT_LEFT));
    }
    return S_OK;
}
