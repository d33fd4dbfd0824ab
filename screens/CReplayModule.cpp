/*
 * Plays back a recorded game from the score table, pair by pair, on its own or by hand. OnCreate
 * opens the entry named in the handover and starts the step timer, whose ticks lead to StartPair;
 * the fade timer then dims the two tiles until EndPair takes them off and moves m_replay on.
 * m_replay holds the position reached, while m_shown is the copy that is painted and that carries
 * the removing marks during a fade. Buttons and keys share their handlers, and Halt settles a
 * running fade before the position is changed by hand.
 */
#include "screens/CReplayModule.h"

#include "game/CBoard.h"
#include "game/ISoundSink.h"
#include "platform/Keys.h"
#include "platform/Trace.h"
#include "screens/CGameModule.h"
#include "screens/CScoresModule.h"
#include "screens/ScreenHandover.h"
#include "services/CGraphics.h"
#include "services/CLanguageManager.h"

namespace {

// A stopped timer gives up its slot: it starts again through a new interval.
HRESULT Restart(CTimer& timer, std::uint32_t intervalMs) {
    RETURN_IF_FAILED(timer.Stop());
    RETURN_IF_FAILED(timer.SetInterval(intervalMs));
    return timer.Start();
}

} // namespace

CReplayModule::CReplayModule(const ScreenContext& context) : CScreenModule(ID, context, PIC_BKG_GAME) {}

// Both handover values are checked against their bounds before they serve as indexes. Player, time
// and board are taken over after the moves have opened, so a refused entry leaves them as they
// were.
bool CReplayModule::OpenEntry() {
    const ScreenHandover& handover = Context().handover;
    const CScoreTable& table = Context().board.Scores();
    if (handover.scoresRecord >= table.RecordCount() || handover.scoresPlace >= CLayoutScores::ENTRIES)
        return false;
    const CScoreEntry& entry = table.Record(handover.scoresRecord).entries[handover.scoresPlace];
    if (entry.empty || Failed(m_replay.Open(entry.moves)))
        return false;
    m_player = entry.playerName;
    m_time = entry.time;
    m_shown = m_replay.Grid();
    return true;
}

HRESULT CReplayModule::OnCreate() {
    Trace(u"Info: CReplayModule::OnCreate\n");
    const BarButton<CReplayModule> buttons[] = {
        {m_back, PIC_REPLAY_BACK, &CReplayModule::OnBackClicked},
        {m_play, PIC_REPLAY_PAUSE, &CReplayModule::OnPlayClicked},
        {m_forward, PIC_REPLAY_FORWARD, &CReplayModule::OnForwardClicked},
        {m_scores, PIC_GAME_MENU, &CReplayModule::OnScoresClicked},
    };
    RETURN_IF_FAILED(CreateBar<CReplayModule>(buttons, m_status));
    // The callbacks are in place before SetPlaying starts a timer below.
    RETURN_IF_FAILED(m_stepTimer.SetCallback(this, &CReplayModule::StepTick));
    RETURN_IF_FAILED(m_fadeTimer.SetCallback(this, &CReplayModule::FadeTick));
    (void)LoadBackground();
    m_opened = OpenEntry();
    if (!m_opened) {
        // Only a whole game is offered; anything else goes back where it came from.
        Trace(u"Warning: CReplayModule::OnCreate: the entry is not a whole game\n");
        // The scores button is left enabled as the way out.
        for (CButton* b : {&m_back, &m_play, &m_forward})
            b->SetDisabled(true);
        return GoBack();
    }
    // The first pair waits for one full step interval here, so the deal is seen whole;
    // OnPlayClicked starts without that wait.
    return SetPlaying(true);
}

HRESULT CReplayModule::OnSize(std::int32_t width, std::int32_t height) {
    RETURN_IF_FAILED(CScreenModule::OnSize(width, height));
    CButton* const bar[] = {&m_back, &m_play, &m_forward, &m_scores};
    RETURN_IF_FAILED(PlaceBar(bar, m_status));
    // The deal holds every position of its layout: the board stands as the game's did.
    m_painter.LayOut(width, height, m_replay.Deal());
    return m_status.SetText(StatusText());
}

HRESULT CReplayModule::OnShow(bool visible) {
    if (visible)
        m_painter.PaintAllNext();
    return CScreenModule::OnShow(visible);
}

HRESULT CReplayModule::OnDraw() {
    CBoardPainter::Looks looks;
    looks.fading = m_fading;
    looks.fadeAlpha = m_fadeAlpha;
    const HRESULT hr = m_painter.Paint(m_shown, looks);
    // OnFadeTick waits for this flag. It is set even when painting failed, so that a fade still
    // runs to its end.
    m_fadeDrawn = true;
    return hr;
}

CString CReplayModule::StatusText() const {
    if (!m_opened)
        return {};
    const CLanguageManager& language = Context().language;
    return CString::Formatted(language.GetVariableText(LANG_REPLAY_STATUS).View(), m_player, Step(),
                              static_cast<std::uint32_t>(MAX_MOVES),
                              CScoresModule::TimeText(m_time, language));
}

HRESULT CReplayModule::Changed() {
    return m_status.SetText(StatusText());
}

// Must not be called at the end of the replay, where no pair is left to name; both callers test
// AtEnd first. Steps count from 0 and the trace from 1, so step 0 is logged as pair 1.
const MoveRecord& CReplayModule::TracePair() const {
    const std::uint32_t step = m_replay.Step();
    const MoveRecord& move = m_replay.Move(step);
    Trace(u"Info: CReplayModule: pair %d of %d: %d,%d,%d and %d,%d,%d\n", step + 1, MAX_MOVES, move.first.x,
          move.first.y, move.first.z, move.second.x, move.second.y, move.second.z);
    return move;
}

void CReplayModule::MarkPair(const MoveRecord& move) {
    // Freed faces and shadows around the pair change with it, as in the game.
    const std::int32_t dx = 2 * Geometry().metrics.tileW, dy = 2 * Geometry().metrics.tileH;
    for (const TilePos p : {move.first, move.second}) {
        const Rect r = Geometry().RedrawRect(p);
        m_painter.MarkArea({r.left - dx, r.top - dy, r.right + dx, r.bottom + dy});
    }
}

// Playing.

HRESULT CReplayModule::SetPlaying(bool playing) {
    // The flag changes first because OnStepTick goes by it, even if the picture cannot be set. The
    // picture shows what a press will do: pause while playing, play while stopped.
    m_playing = playing;
    HRESULT hr = m_play.SetPicture(Context().graphics.GetImage(playing ? PIC_REPLAY_PAUSE : PIC_REPLAY_PLAY));
    if (Succeeded(hr))
        hr = playing ? Restart(m_stepTimer, STEP_INTERVAL_MS) : m_stepTimer.Stop();
    return FirstFailure(hr, m_play.Invalidate());
}

HRESULT CReplayModule::StepTick(void* self) {
    return static_cast<CReplayModule*>(self)->OnStepTick();
}

HRESULT CReplayModule::OnStepTick() {
    if (!m_playing)
        return S_OK;
    // A pair still fading when the next is due goes at once: the pace holds.
    HRESULT hr = m_fading ? EndPair() : S_OK;
    // EndPair may have taken off the last pair and stopped the playing, so m_playing is tested
    // again.
    if (Failed(hr) || !m_playing)
        return hr;
    return StartPair();
}

HRESULT CReplayModule::StartPair() {
    if (m_replay.AtEnd())
        return SetPlaying(false);
    const MoveRecord& move = TracePair();
    // The marks go on the shown copy alone. m_replay stays in front of this pair until EndPair, so
    // Move(Step()) names the fading pair for the whole fade.
    m_shown.At(move.first).SetRemoving(true);
    m_shown.At(move.second).SetRemoving(true);
    m_fading = true;
    m_fadeAlpha = 255;
    // The pair has to be drawn once at full strength before a tick may dim it.
    m_fadeDrawn = false;
    m_painter.MarkTile(move.first);
    m_painter.MarkTile(move.second);
    HRESULT hr = Restart(m_fadeTimer, CGameModule::FADE_INTERVAL_MS);
    // Without a timer the pair goes at once rather than never.
    if (Failed(hr))
        hr = EndPair();
    return FirstFailure(hr, Changed());
}

HRESULT CReplayModule::FadeTick(void* self) {
    return static_cast<CReplayModule*>(self)->OnFadeTick();
}

HRESULT CReplayModule::OnFadeTick() {
    if (!m_fading)
        return m_fadeTimer.Stop();
    // Each step is shown for one interval: wait for the frame that draws it.
    if (!m_fadeDrawn)
        return S_OK;
    if (m_fadeAlpha < CGameModule::FADE_LAST)
        return EndPair();
    // The alpha is at least FADE_LAST here, so the unsigned result cannot wrap as long as
    // FADE_STEP is no larger than FADE_LAST.
    m_fadeAlpha = static_cast<std::uint8_t>(m_fadeAlpha - CGameModule::FADE_STEP);
    m_fadeDrawn = false;
    const MoveRecord& move = m_replay.Move(m_replay.Step());
    m_painter.MarkTile(move.first);
    m_painter.MarkTile(move.second);
    return S_OK;
}

HRESULT CReplayModule::EndPair() {
    HRESULT hr = m_fadeTimer.Stop();
    // Without a fade there is no pair to take off, and the replay must not move on.
    if (!m_fading)
        return hr;
    m_fading = false;
    m_fadeAlpha = 255;
    // Marked before Forward, since afterwards Step no longer names this pair.
    MarkPair(m_replay.Move(m_replay.Step()));
    (void)m_replay.Forward();
    // The fresh copy replaces the one with the removing marks.
    m_shown = m_replay.Grid();
    if (m_replay.AtEnd()) {
        Trace(u"Info: CReplayModule: the board is empty\n");
        hr = FirstFailure(hr, SetPlaying(false));
    }
    return FirstFailure(hr, Changed());
}

HRESULT CReplayModule::Halt() {
    // A fading pair is completed, not brought back. If it was the last one, EndPair has already
    // stopped the playing and the test below is skipped.
    HRESULT hr = m_fading ? EndPair() : S_OK;
    if (m_playing) {
        hr = FirstFailure(hr, SetPlaying(false));
        Trace(u"Info: CReplayModule: paused at %d\n", m_replay.Step());
    }
    return hr;
}

// The bar.

HRESULT CReplayModule::OnPlayClicked(CWidget*) {
    Play(SOUND_TAP);
    if (m_playing)
        return FirstFailure(Halt(), Changed());
    // At the end playing starts again from the deal.
    if (m_replay.AtEnd()) {
        // Seek moves the replay alone; the shown copy must be taken again and the whole board
        // redrawn, as tiles return all over it.
        m_replay.Seek(0);
        m_shown = m_replay.Grid();
        (void)m_painter.RedrawAll();
    }
    Trace(u"Info: CReplayModule: playing from %d\n", m_replay.Step());
    // This restarts the step interval, so the second pair is due one full interval after the one
    // started here.
    HRESULT hr = SetPlaying(true);
    // The next pair comes at once, the others at the pace.
    return Failed(hr) ? hr : StartPair();
}

HRESULT CReplayModule::OnBackClicked(CWidget*) {
    Play(SOUND_TAP);
    HRESULT hr = Halt();
    // Step counts the pairs already taken off, so the one to put back is Step - 1. Pressed while
    // the pair of step 5 fades, Halt first moves on to 6 and this goes back to 5: the fading pair
    // returns.
    if (m_replay.Step() > 0) {
        MarkPair(m_replay.Move(m_replay.Step() - 1));
        (void)m_replay.Back();
        m_shown = m_replay.Grid();
        Trace(u"Info: CReplayModule: back to %d\n", m_replay.Step());
    }
    return FirstFailure(hr, Changed());
}

HRESULT CReplayModule::OnForwardClicked(CWidget*) {
    Play(SOUND_TAP);
    HRESULT hr = Halt();
    // The pair goes at once, without a fade. Pressed while the pair of step 5 fades, Halt
    // completes it and reaches 6, then this takes off the next one and reaches 7.
    if (!m_replay.AtEnd()) {
        MarkPair(TracePair());
        (void)m_replay.Forward();
        m_shown = m_replay.Grid();
        if (m_replay.AtEnd())
            Trace(u"Info: CReplayModule: the board is empty\n");
    }
    return FirstFailure(hr, Changed());
}

HRESULT CReplayModule::OnScoresClicked(CWidget*) {
    Play(SOUND_TAP);
    return GoBack();
}

HRESULT CReplayModule::GoBack() {
    // Both timers stop first so that no further pair starts while the screen is being left. The
    // flag is set before the command is posted, so whatever handles the command finds it.
    HRESULT hr = m_stepTimer.Stop();
    hr = FirstFailure(hr, m_fadeTimer.Stop());
    Context().handover.backFromReplay = true;
    Post(CMD_TOP_SCORES);
    return hr;
}

HRESULT CReplayModule::OnKey(std::uint32_t key) {
    // The keys call the handlers directly and so pass by the disabled state of the buttons;
    // m_opened keeps them out when no game could be opened.
    if (KeyModifiers(key) != 0 || !m_opened)
        return S_FALSE;
    switch (KeyCode(key)) {
    case VK_SPACE:
    case VK_RETURN:
        return OnPlayClicked(&m_play);
    case VK_LEFT:
        return OnBackClicked(&m_back);
    case VK_RIGHT:
        return OnForwardClicked(&m_forward);
    case VK_ESCAPE:
        return OnScoresClicked(&m_scores);
    default:
        return S_FALSE;
    }
}
