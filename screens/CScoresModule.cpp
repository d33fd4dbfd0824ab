#include "screens/CScoresModule.h"

#include "game/CBoard.h"
#include "game/ISoundSink.h"
#include "services/CGraphics.h"
#include "services/CLanguageManager.h"
#include "ui/CCommand.h"
#include "ui/Scale.h"
#include "ui/Text.h"

CScoresModule::CScoresModule(const ScreenContext& context) : CScreenModule(ID, context, PIC_BKG_SCORES) {}

const CScoreTable& CScoresModule::Table() const {
    return Context().board.Scores();
}

HRESULT CScoresModule::OnCreate() {
    CGraphics& graphics = Context().graphics;
    CImage* arrow = graphics.GetImage(PIC_BUTTON_SMALL);
    HRESULT hr = m_previous.Create(CString(1, PREVIOUS_ARROW), Rect{}, arrow, Font(false));
    if (Succeeded(hr))
        hr = m_previous.SetHandler(EVT_CLICKED, this, &CScoresModule::OnPreviousClicked);
    if (Succeeded(hr))
        hr = AddChild(&m_previous);
    if (Succeeded(hr))
        hr = m_next.Create(CString(1, NEXT_ARROW), Rect{}, arrow, Font(false));
    if (Succeeded(hr))
        hr = m_next.SetHandler(EVT_CLICKED, this, &CScoresModule::OnNextClicked);
    if (Succeeded(hr))
        hr = AddChild(&m_next);
    if (Succeeded(hr))
        hr = CreateBackButton(m_back);
    if (Failed(hr))
        return hr;
    (void)LoadBackground();
    m_current = 0;
    return UpdateArrows();
}

HRESULT CScoresModule::OnSize(std::int32_t width, std::int32_t height) {
    HRESULT hr = CScreenModule::OnSize(width, height);
    if (Failed(hr))
        return hr;
    const bool portrait = IsPortrait();
    const std::int32_t ox = ScaleX(portrait ? 10 : 90);
    const std::int32_t oy = ScaleY(portrait ? 90 : 10);
    hr = m_previous.SetRect(ox + ScaleX(5), oy + ScaleY(5), ScaleX(16), ScaleY(16));
    if (Succeeded(hr))
        hr = m_next.SetRect(ox + ScaleX(199), oy + ScaleY(5), ScaleX(16), ScaleY(16));
    if (Succeeded(hr))
        hr = PlaceBackButton(m_back);
    if (Failed(hr))
        return hr;
    const std::int32_t left = ox + ScaleX(5);
    const std::int32_t top = oy + ScaleY(5);
    m_content = {left, top, left + ScaleX(210), top + ScaleY(210)};
    return S_OK;
}

HRESULT CScoresModule::UpdateArrows() {
    const std::size_t count = Table().RecordCount();
    const HRESULT hr = m_previous.SetVisible(m_current != 0);
    return FirstFailure(hr, m_next.SetVisible(count > 0 && m_current < count - 1));
}

HRESULT CScoresModule::OnPreviousClicked(CWidget*) {
    Play(SOUND_TAP);
    if (m_current > 0)
        --m_current;
    const HRESULT hr = UpdateArrows();
    return Failed(hr) ? hr : Invalidate();
}

HRESULT CScoresModule::OnNextClicked(CWidget*) {
    Play(SOUND_TAP);
    const std::size_t count = Table().RecordCount();
    if (count > 0 && m_current < count - 1)
        ++m_current;
    const HRESULT hr = UpdateArrows();
    return Failed(hr) ? hr : Invalidate();
}

CString CScoresModule::EntryLine(const CScoreEntry& entry, const CLanguageManager& language) {
    if (entry.empty)
        return {};
    const PlayTime& t = entry.time;
    const std::int32_t days = t.days, hours = t.hours, minutes = t.minutes, seconds = t.seconds;
    CString time;
    if (days > 0)
        time.Format(language.GetVariableText(LANG_TIME_DAYS).View(), days, hours, minutes, seconds);
    else if (hours > 0)
        time.Format(language.GetVariableText(LANG_TIME_HOURS).View(), hours, minutes, seconds);
    else
        time.Format(language.GetVariableText(LANG_TIME).View(), minutes, seconds);
    CString line;
    line.Format(u"%s %s", time, entry.playerName);
    return line;
}

CString CScoresModule::CountLine(const CString& format, std::uint32_t count) {
    return CString::Formatted(format.View(), std::uint64_t{count});
}

HRESULT CScoresModule::OnDraw() {
    HRESULT hr = CScreenModule::OnDraw();
    if (Failed(hr))
        return hr;
    const CScoreTable& table = Table();
    if (m_current >= table.RecordCount())
        return S_OK;
    const CLayoutScores& record = table.Record(m_current);
    CBitmapFont* font = Font(true);
    const std::int32_t h = static_cast<std::int32_t>(FontHeight(font));
    CSurface& surface = GetSurface();
    // The content rectangle in the surface's own coordinates.
    const Rect content = m_content.Offset(-GetRect().left, -GetRect().top);
    Rect line{content.left, content.top, content.right, content.top + h + ScaleY(2)};
    const auto down = [&line](std::int32_t by) { line = line.Offset(0, by); };
    // The texts are drawn where they fit; a line outside the surface draws nothing.
    const auto draw = [&](const CString& text, std::uint32_t flags) {
        const HRESULT drawn = DrawText(surface, text, line, font, flags);
        return Failed(drawn) ? drawn : S_OK;
    };

    CString text;
    text.Format(Text(LANG_LBL_LAYOUT_NAME).View(), record.layoutName);
    hr = draw(text, TEXT_CENTER);
    down(h + ScaleY(6));
    if (Succeeded(hr))
        hr = draw(CountLine(Text(LANG_LBL_LAYOUT_PLAYED), record.played), TEXT_VCENTER);
    down(h + ScaleY(2));
    if (Succeeded(hr))
        hr = draw(CountLine(Text(LANG_LBL_LAYOUT_WIN), record.won), TEXT_VCENTER);
    down(h + ScaleY(4));
    for (const CScoreEntry& entry : record.entries) {
        if (Failed(hr))
            break;
        hr = draw(EntryLine(entry, Context().language), TEXT_LEFT);
        down(h + ScaleY(2));
    }
    return hr;
}
