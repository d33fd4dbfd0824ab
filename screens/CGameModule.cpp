#include "screens/CGameModule.h"

#include "game/CBoard.h"
#include "game/CRandom.h"
#include "game/GridRules.h"
#include "game/ISoundSink.h"
#include "gfx/Archive.h"
#include "gfx/Blit.h"
#include "gfx/Primitives.h"
#include "platform/Keys.h"
#include "platform/ParallelFor.h"
#include "platform/Trace.h"
#include "screens/ScreenHandover.h"
#include "screens/WinLine.h"
#include "services/CGraphics.h"
#include "services/CLanguageManager.h"
#include "services/CSettings.h"
#include "ui/CApplication.h"
#include "ui/Scale.h"
#include "ui/Text.h"

#include <algorithm>
#include <array>
#include <new>
#include <utility>

namespace {

// The clock counts only while the game's window is in front.
bool IsWindowActive() {
    const CApplication* app = CApplication::GetApp();
    return app && app->IsActive();
}

// Rectangles of a pair, grown so that neighbours whose looks change with the
// removal (freed faces, shadows) are painted again too.
Rect Grown(const Rect& r, std::int32_t dx, std::int32_t dy) {
    return {r.left - dx, r.top - dy, r.right + dx, r.bottom + dy};
}

} // namespace

CGameModule::CGameModule(const ScreenContext& context)
    : CScreenModule(ID, context, PIC_BKG_GAME), m_solver(context.commands) {}

CGameModule::~CGameModule() {
    // The game lives on in the board: a pair still fading comes off, as the
    // removal sound promised.
    (void)Board().FinishRemoval(m_hints);
}

CBoard& CGameModule::Board() const {
    return Context().board;
}

// Creation.

HRESULT CGameModule::OnCreate() {
    Trace(u"Info: CGameModule::OnCreate\n");
    RETURN_IF_FAILED(CreateBar());
    RETURN_IF_FAILED(CreateEndControls());
    RETURN_IF_FAILED(CreateTapAnimation());
    RETURN_IF_FAILED(CreatePause());
    RETURN_IF_FAILED(CreateQuestion());
    RETURN_IF_FAILED(m_clock.SetCallback(this, &CGameModule::ClockTick));
    RETURN_IF_FAILED(m_clock.SetInterval(CLOCK_INTERVAL_MS));
    RETURN_IF_FAILED(m_clock.Start());
    RETURN_IF_FAILED(m_fadeTimer.SetCallback(this, &CGameModule::FadeTick));
    // A game continued from the menu shows its selection again, and the frame
    // where the keyboard left it; the lights of a hint went with the visit.
    Board().RestoreSelectionMark();
    Board().ClearMatches();
    m_cursor = Context().handover.gameCursor;
    m_hints.Build(Board().Grid());
    UpdateHintButton();
    UpdateUndoButton();
    m_painter.PaintAllNext();
    return LoadBackground();
}

HRESULT CGameModule::CreateBar() {
    const BarButton<CGameModule> buttons[] = {
        {m_newGame, PIC_GAME_NEWGAME, &CGameModule::OnNewGameClicked},
        {m_undo, PIC_GAME_UNDO, &CGameModule::OnUndoClicked},
        {m_hint, PIC_GAME_HINT, &CGameModule::OnHintClicked},
        {m_menu, PIC_GAME_MENU, &CGameModule::OnMenuClicked},
    };
    return CScreenModule::CreateBar<CGameModule>(buttons, m_status);
}

HRESULT CGameModule::CreateEndControls() {
    CGraphics& graphics = Context().graphics;
    RETURN_IF_FAILED(
        m_continue.Create(Text(LANG_BTN_CONTINUE), Rect{}, graphics.GetImage(PIC_BUTTON), Font(false)));
    RETURN_IF_FAILED(m_continue.SetHandler(EVT_CLICKED, this, &CGameModule::OnContinueClicked));
    RETURN_IF_FAILED(AddChild(&m_continue));
    RETURN_IF_FAILED(m_fortune.Create(Rect{}, graphics.GetImage(PIC_BUTTON_SMALL), Font(true)));
    RETURN_IF_FAILED(m_fortune.SetAlphaPlane(true));
    RETURN_IF_FAILED(AddChild(&m_fortune));
    // After the fortune, so that the fortune's keys reach it first.
    RETURN_IF_FAILED(m_winLine.Create(Rect{}, graphics.GetImage(PIC_BUTTON_SMALL), Font(false)));
    RETURN_IF_FAILED(m_winLine.SetAlphaPlane(true));
    RETURN_IF_FAILED(AddChild(&m_winLine));
    RETURN_IF_FAILED(m_nameLabel.Create(Rect{}, Text(LANG_LBL_ENTER_NAME), Font(false)));
    RETURN_IF_FAILED(m_nameLabel.SetAlphaPlane(true));
    RETURN_IF_FAILED(AddChild(&m_nameLabel));
    RETURN_IF_FAILED(m_nameEdit.Create(Rect{}, Font(false)));
    RETURN_IF_FAILED(AddChild(&m_nameEdit));
    RETURN_IF_FAILED(m_keyboard.Create(Rect{}, graphics.GetImage(PIC_BUTTON_SMALL), Font(true)));
    // A Russian player types a name in Cyrillic first; the layout key still switches.
    if (CString(Text(LANG_LANGUAGE_CODE)).MakeLower() == u"ru")
        RETURN_IF_FAILED(m_keyboard.SetLayout(CKeyboard::LAYOUT_CYRILLIC));
    RETURN_IF_FAILED(AddChild(&m_keyboard));
    m_fortune.SetTextFlags(TEXT_HCENTER);
    m_winLine.SetTextFlags(TEXT_HCENTER);
    m_nameEdit.SetBorder(BOX_FILL, 255);
    // Everything of the end of a game waits hidden.
    for (CControl* c : {static_cast<CControl*>(&m_continue), static_cast<CControl*>(&m_fortune),
                        static_cast<CControl*>(&m_winLine), static_cast<CControl*>(&m_nameLabel),
                        static_cast<CControl*>(&m_nameEdit), static_cast<CControl*>(&m_keyboard)})
        RETURN_IF_FAILED(c->SetVisible(false));
    return S_OK;
}

HRESULT CGameModule::CreatePause() {
    RETURN_IF_FAILED(m_pause.Create(Font(false), Context().graphics.GetImage(PIC_BUTTON)));
    RETURN_IF_FAILED(m_pause.SetRect(0, 0, ScaleX(BOX_WIDTH), ScaleY(BOX_HEIGHT)));
    m_pause.SetFill(BOX_FILL, BOX_ALPHA);
    m_pause.SetTextBacking(BOX_TEXT_BACKING, BOX_TEXT_BACKING_ALPHA);
    RETURN_IF_FAILED(m_pause.SetVisible(false));
    RETURN_IF_FAILED(m_pause.SetAlphaPlane(true));
    RETURN_IF_FAILED(m_pause.SetHandler(EVT_OK, this, &CGameModule::OnPauseEnded));
    return AddChild(&m_pause);
}

HRESULT CGameModule::CreateQuestion() {
    RETURN_IF_FAILED(PrepareBox(m_question, CMessageBox::KIND_YES_NO));
    RETURN_IF_FAILED(m_question.SetHandler(EVT_YES, this, &CGameModule::OnQuestionYes));
    RETURN_IF_FAILED(m_question.SetHandler(EVT_NO, this, &CGameModule::OnQuestionNo));
    RETURN_IF_FAILED(m_question.SetText(Text(LANG_MSG_GAME_OVER)));
    // Last, so that it is composed over everything else.
    return AddChild(&m_question);
}

HRESULT CGameModule::LoadTapPictures() {
    CGraphics& graphics = Context().graphics;
    const std::uint32_t scale = graphics.GetScale();
    // Decoded side by side, as the tile set's pictures are: they hold up every new game.
    std::array<HRESULT, TAP_PICTURES> results{};
    ParallelFor(TAP_PICTURES, TAP_DECODE_THREADS, [&](std::size_t i) {
        CImage& picture = m_tapPictures[i];
        HRESULT hr = LoadImageFromArchive(picture, graphics.GetPictureArchive(),
                                          CString::Formatted(u"Animation/ha%d.png", static_cast<int>(i)),
                                          true, IMAGE_FORMAT_PNG);
        if (Succeeded(hr) && scale != 1)
            hr = Resize(picture, picture.width * static_cast<std::int32_t>(scale),
                        picture.height * static_cast<std::int32_t>(scale), RESIZE_NEAREST);
        results[i] = hr;
    });
    for (const HRESULT hr : results) {
        if (Failed(hr))
            return hr;
    }
    return S_OK;
}

HRESULT CGameModule::CreateTapAnimation() {
    RETURN_IF_FAILED(m_tap.Create());
    RETURN_IF_FAILED(m_tap.SetFrameRate(TAP_FRAME_RATE));
    RETURN_IF_FAILED(m_tap.SetLoop(TAP_LOOP_FRAME));
    // Without its pictures the animation shows nothing; the game goes on.
    if (Succeeded(LoadTapPictures())) {
        for (int i = 0; i < 3; ++i)
            RETURN_IF_FAILED(m_tap.AddFrame(&m_tapPictures[0]));
        for (CImage& picture : m_tapPictures)
            RETURN_IF_FAILED(m_tap.AddFrame(&picture));
    } else {
        Trace(u"Warning: CGameModule::OnCreate: no tap animation\n");
    }
    RETURN_IF_FAILED(m_tap.SetAlphaPlane(true));
    RETURN_IF_FAILED(m_tap.SetVisible(false));
    return AddChild(&m_tap);
}

HRESULT CGameModule::OnDestroy() {
    (void)Board().FinishRemoval(m_hints);
    Context().handover.gameCursor = m_cursor;
    HRESULT hr = StopFade();
    return FirstFailure(hr, CScreenModule::OnDestroy());
}

// Layout.

HRESULT CGameModule::OnSize(std::int32_t width, std::int32_t height) {
    RETURN_IF_FAILED(CScreenModule::OnSize(width, height));
    CButton* const bar[] = {&m_newGame, &m_undo, &m_hint, &m_menu};
    RETURN_IF_FAILED(PlaceBar(bar, m_status));
    RETURN_IF_FAILED(PlaceFortune());
    RETURN_IF_FAILED(
        m_continue.SetRect(width / 2 - ScaleX(50), height - ScaleY(50), ScaleX(100), ScaleY(20)));
    const std::int32_t nameX = (width - ScaleX(200)) / 2;
    RETURN_IF_FAILED(m_nameLabel.SetRect(nameX, ScaleY(20), ScaleX(200), ScaleY(20)));
    RETURN_IF_FAILED(m_nameEdit.SetRect(nameX, ScaleY(40), ScaleX(200), ScaleY(20)));
    RETURN_IF_FAILED(m_keyboard.SetRect((width - ScaleX(CKeyboard::DESIGN_WIDTH)) / 2,
                                        height - ScaleY(20) - ScaleY(CKeyboard::DESIGN_HEIGHT),
                                        ScaleX(CKeyboard::DESIGN_WIDTH), ScaleY(CKeyboard::DESIGN_HEIGHT)));
    if (m_question.IsVisible() == S_OK)
        RETURN_IF_FAILED(PlaceBox(m_question));
    if (m_paused)
        RETURN_IF_FAILED(PlaceBox(m_pause));
    m_painter.LayOut(width, height, Board().Layout().grid);
    KeepCursorOnBoard();
    return RefreshStatus();
}

HRESULT CGameModule::OnShow(bool visible) {
    // A surface shown again holds nothing yet.
    if (visible)
        m_painter.PaintAllNext();
    return CScreenModule::OnShow(visible);
}

// Painting.

HRESULT CGameModule::OnDraw() {
    CBoardPainter::Looks looks;
    looks.fading = m_state == ScreenState::Removing;
    looks.fadeAlpha = m_fadeAlpha;
    looks.matches = Board().Matches();
    looks.cursor = m_cursor;
    looks.hidden = m_paused;
    const HRESULT hr = m_painter.Paint(Board().Grid(), looks);
    m_fadeDrawn = true;
    return hr;
}

// Input.

HRESULT CGameModule::OnLButtonDown(std::int32_t x, std::int32_t y) {
    // A tap during the fade ends it, and then counts on the board that
    // results; after the last pair or the last move there is nothing to tap,
    // and the lift must not take the continue button that came up.
    m_inputUsedUp = false;
    if (m_state == ScreenState::Removing) {
        RETURN_IF_FAILED(EndFade());
        if (m_state != ScreenState::Playing) {
            m_inputUsedUp = true;
            return S_OK;
        }
    }
    HRESULT hr = CScreenModule::OnLButtonDown(x, y);
    if (Failed(hr) || hr == S_OK)
        return hr;
    return PressOnBoard(x, y, Geometry().HitTest(Board().Grid(), x, y));
}

HRESULT CGameModule::PressOnBoard(std::int32_t x, std::int32_t y, TilePos hit) {
    m_holdTicks = 0;
    CBoard& board = Board();
    if (board.GetGameState() == GAME_PLAYING) {
        board.SetPending(hit);
        // A tap beside the tiles drops the selection, without a sound.
        if (!hit.IsValid() && board.Selected().IsValid()) {
            MarkTile(board.Selected());
            board.DropSelection();
        }
        m_stylusDown = true;
        const HRESULT hr = ShowTapAnimation(x, y);
        if (Failed(hr))
            return hr;
    }
    return RefreshStatus();
}

HRESULT CGameModule::OnMouseMove(std::int32_t x, std::int32_t y) {
    const HRESULT hr = CScreenModule::OnMouseMove(x, y);
    if (Failed(hr))
        return hr;
    if (m_tap.IsPlaying()) {
        const HRESULT moved = ShowTapAnimation(x, y);
        if (Failed(moved))
            return moved;
    }
    return hr;
}

bool CGameModule::BarButtonTakes(std::int32_t x, std::int32_t y) const {
    for (const CButton* b : {&m_newGame, &m_undo, &m_hint, &m_menu}) {
        if (b->HitTest(x, y) && !b->IsDisabled() && b->IsOnScreen())
            return true;
    }
    return false;
}

HRESULT CGameModule::OnLButtonUp(std::int32_t x, std::int32_t y) {
    if (std::exchange(m_inputUsedUp, false))
        return S_OK;
    // A fade started by a key while the stylus was down.
    if (m_state == ScreenState::Removing)
        RETURN_IF_FAILED(EndFade());
    // A press that began on the board ends also when a button takes the
    // release; before the button acts, so that a hint it shows stays.
    HRESULT hr = S_OK;
    if (m_stylusDown && BarButtonTakes(x, y))
        hr = EndPress();
    if (Failed(hr))
        return hr;
    hr = CScreenModule::OnLButtonUp(x, y);
    if (Failed(hr))
        return hr;
    if (hr == S_OK)
        return m_stylusDown ? EndPress() : S_OK;
    return ReleaseOnBoard(Geometry().HitTest(Board().Grid(), x, y));
}

HRESULT CGameModule::ReleaseOnBoard(TilePos hit) {
    CBoard& board = Board();
    if (board.GetGameState() == GAME_PLAYING) {
        m_stylusDown = false;
        // Highlights vanish when the stylus is lifted.
        if (board.MatchCount() != 0) {
            board.ClearMatches();
            const HRESULT hr = RedrawAll();
            if (Failed(hr))
                return hr;
        }
        const TilePos pending = board.Pending();
        // A tap held through two ticks of the clock is a hold, not a tap.
        if (!hit.IsValid() || hit != pending || !IsTileFree(board.Grid(), pending) || m_holdTicks > 1)
            CancelTap();
        else {
            const HRESULT hr = ApplyTap(pending);
            if (Failed(hr))
                return hr;
        }
        const HRESULT hr = RefreshStatus();
        if (Failed(hr))
            return hr;
    }
    return HideTapAnimation();
}

HRESULT CGameModule::ApplyTap(TilePos p) {
    CBoard& board = Board();
    switch (board.TapTile(p)) {
    case TapOutcome::Selected:
        MarkTile(p);
        m_statusMode = StatusMode::TileName;
        m_statusHold = 2;
        return S_OK;
    case TapOutcome::Unselected:
        MarkTile(p);
        m_statusMode = StatusMode::Time;
        return S_OK;
    case TapOutcome::Matched:
        return StartFade();
    default:
        return S_OK;
    }
}

void CGameModule::CancelTap() {
    CBoard& board = Board();
    MarkTile(board.Pending());
    board.SetPending(TilePos::None());
    m_statusMode = StatusMode::Time;
    m_statusHold = 0;
}

HRESULT CGameModule::EndPress() {
    m_stylusDown = false;
    CBoard& board = Board();
    if (board.MatchCount() != 0) {
        board.ClearMatches();
        const HRESULT hr = RedrawAll();
        if (Failed(hr))
            return hr;
    }
    CancelTap();
    const HRESULT hr = RefreshStatus();
    return Failed(hr) ? hr : HideTapAnimation();
}

HRESULT CGameModule::ShowTapAnimation(std::int32_t x, std::int32_t y) {
    const std::int32_t w = m_tapPictures[0].width, h = m_tapPictures[0].height;
    RETURN_IF_FAILED(m_tap.SetRect(x - w / 2, y - h / 2, w, h));
    if (!m_tap.IsPlaying()) {
        RETURN_IF_FAILED(m_tap.SetVisible(true));
        RETURN_IF_FAILED(m_tap.Play());
    }
    return S_OK;
}

HRESULT CGameModule::HideTapAnimation() {
    RETURN_IF_FAILED(m_tap.Stop());
    RETURN_IF_FAILED(m_tap.SetVisible(false));
    return Invalidate();
}

HRESULT CGameModule::OnChar(std::uint32_t character) {
    const auto c = static_cast<char16_t>(character & 0xFFFFu);
    if (std::exchange(m_inputUsedUp, false))
        return S_OK;
    // After a win Enter or Space takes the continue button: as the character,
    // the last message of the key, so that nothing of it reaches the name.
    if (m_state == ScreenState::Won && (c == ENTER || c == u' ') && m_continue.IsOnScreen())
        return OnContinueClicked(&m_continue);
    // Characters are for the name alone: the hidden name field takes nothing
    // typed during play.
    if (m_state != ScreenState::NameEntry)
        return S_FALSE;
    // Enter comes up from the focused field; it must not go back down to it.
    Play(SOUND_TAP);
    if (c == ENTER)
        return TakeName();
    // The field lost the focus: the characters still end up in it.
    return m_nameEdit.OnChar(character);
}

// The keyboard.

HRESULT CGameModule::OnKey(std::uint32_t key) {
    m_inputUsedUp = false;
    // While a name is typed the keys are text.
    if (m_state == ScreenState::NameEntry)
        return S_FALSE;
    // A key during the fade ends it, and then counts, as a tap does; one that
    // ended the game is used up, its character too (it would take the
    // continue button before the fortune was seen).
    if (m_state == ScreenState::Removing) {
        RETURN_IF_FAILED(EndFade());
        if (m_state != ScreenState::Playing) {
            m_inputUsedUp = true;
            return S_OK;
        }
    }
    const std::uint32_t code = KeyCode(key), modifiers = KeyModifiers(key);
    // A key of the bar does what its button does, and only while it can be tapped.
    const auto press = [this](CButton& button, HRESULT (CGameModule::*handler)(CWidget*)) {
        return button.IsDisabled() || !button.IsOnScreen() ? S_OK : (this->*handler)(&button);
    };
    if (modifiers == KEYMOD_CTRL && code == 'Z')
        return press(m_undo, &CGameModule::OnUndoClicked);
    if ((modifiers == KEYMOD_CTRL && code == 'Y') ||
        (modifiers == (KEYMOD_CTRL | KEYMOD_SHIFT) && code == 'Z'))
        return Redo();
    if (modifiers != 0 && modifiers != KEYMOD_SHIFT)
        return S_FALSE;
    switch (code) {
    case 'H':
        return press(m_hint, &CGameModule::OnHintClicked);
    case 'N':
        return press(m_newGame, &CGameModule::OnNewGameClicked);
    case VK_ESCAPE:
        return press(m_menu, &CGameModule::OnMenuClicked);
    case VK_F1:
        // The way out of the screen that the menu button gives, to the help page.
        return press(m_menu, &CGameModule::OnHelpKey);
    case 'W':
        return AskCanBeWon();
    case 'P':
        return Pause();
    case 'R':
        return AskRestart();
    default:
        break;
    }
    if (modifiers != 0)
        return S_FALSE;
    switch (code) {
    case VK_LEFT:
        return MoveCursor(CursorDirection::Left);
    case VK_RIGHT:
        return MoveCursor(CursorDirection::Right);
    case VK_UP:
        return MoveCursor(CursorDirection::Up);
    case VK_DOWN:
        return MoveCursor(CursorDirection::Down);
    case VK_RETURN:
    case VK_SPACE:
        return TapAtCursor();
    default:
        return S_FALSE;
    }
}

HRESULT CGameModule::OnHelpKey(CWidget*) {
    Play(SOUND_TAP);
    Context().handover.helpPage = true;
    Post(CMD_HELP);
    return S_OK;
}

void CGameModule::KeepCursorOnBoard(bool onFreeTile) {
    const TileGrid& grid = Board().Grid();
    // An undo may cover the framed tile: the frame stays there, so that a
    // redo finds it where it was.
    if (!m_cursor.IsInGrid() || (onFreeTile ? IsTileFree(grid, m_cursor) : grid.At(m_cursor).IsPresent()))
        return;
    // On an empty board the frame keeps its place for the next deal.
    const TilePos closest = ClosestFreeTile(grid, m_cursor, Geometry().Axes());
    if (!closest.IsValid())
        return;
    MarkTile(m_cursor);
    m_cursor = closest;
    MarkTile(m_cursor);
}

HRESULT CGameModule::MoveCursor(CursorDirection direction) {
    const TilePos next = NearestFreeTile(Board().Grid(), m_cursor, direction, Geometry().Axes());
    if (!next.IsValid())
        return S_OK;
    MarkTile(m_cursor);
    m_cursor = next;
    MarkTile(m_cursor);
    return S_OK;
}

HRESULT CGameModule::TapAtCursor() {
    // Exactly a stylus tap on the tile: down and up on it at once.
    if (!m_cursor.IsInGrid() || !Board().Grid().At(m_cursor).IsPresent())
        return S_OK;
    const Rect face = Geometry().FaceRect(m_cursor);
    const HRESULT hr = PressOnBoard((face.left + face.right) / 2, (face.top + face.bottom) / 2, m_cursor);
    return Failed(hr) ? hr : ReleaseOnBoard(m_cursor);
}

HRESULT CGameModule::Redo() {
    if (m_state != ScreenState::Playing)
        return S_OK;
    const std::optional<RemovalOutcome> outcome = Board().Redo(m_hints);
    if (!outcome)
        return S_OK;
    // The game goes on as after a fade, and the whole board changes as after an undo.
    const HRESULT hr = AfterRemoval(*outcome);
    return Failed(hr) ? hr : RedrawAll();
}

// The clock.

HRESULT CGameModule::ClockTick(void* self) {
    return static_cast<CGameModule*>(self)->OnClockTick();
}

HRESULT CGameModule::OnClockTick() {
    // Paused, nothing moves: not the clock, not what the status line holds.
    if (m_paused)
        return S_OK;
    CBoard& board = Board();
    bool redraw = false;
    if (m_statusHoldActive) {
        if (m_statusHold > 0) {
            --m_statusHold;
        } else {
            m_statusHoldActive = false;
            if (board.GetGameState() == GAME_PLAYING)
                m_statusMode = StatusMode::Time;
            else if (board.GetGameState() == GAME_NO_MOVES && m_solverQuestion == SolverQuestion::None)
                m_statusMode = StatusMode::TilesLeftFinal;
        }
    }
    const TilePos pending = board.Pending();
    if (pending.IsValid()) {
        if (m_statusHold > 0)
            --m_statusHold;
        else
            m_statusMode = StatusMode::Time;
    }
    if (m_stylusDown) {
        const std::uint32_t t = m_holdTicks;
        if (t == 0 && pending.IsValid())
            m_statusMode = StatusMode::TileName;
        if (t > 0 && pending.IsValid()) {
            if (IsTileFree(board.Grid(), pending)) {
                board.HighlightMatches(pending);
                redraw = board.MatchCount() > 1;
            }
            m_statusMode = StatusMode::Matches;
        } else if (t > 4 && !pending.IsValid() && !m_hints.IsEmpty()) {
            // Held beside the tiles: a new hint every second from the sixth tick.
            board.ShowNextHint(m_hints);
            redraw = true;
            m_statusMode = StatusMode::Matches;
        }
        ++m_holdTicks;
    }
    if (IsWindowActive() && board.GetGameState() == GAME_PLAYING)
        board.TickPlayTime();
    const HRESULT hr = RefreshStatus();
    if (Failed(hr) || !redraw)
        return hr;
    return RedrawAll();
}

// The fade of a matched pair.

HRESULT CGameModule::StartFade() {
    CBoard& board = Board();
    MarkTile(board.Pending());
    MarkTile(board.Selected());
    m_fadeAlpha = 255;
    m_fadeDrawn = false;
    m_state = ScreenState::Removing;
    m_statusMode = StatusMode::TilesLeft;
    m_statusHold = 3;
    m_statusHoldActive = true;
    HRESULT hr = m_fadeTimer.Stop();
    if (Succeeded(hr))
        hr = m_fadeTimer.SetInterval(FADE_INTERVAL_MS);
    if (Succeeded(hr))
        hr = m_fadeTimer.Start();
    // Without a timer the pair goes at once rather than never.
    return Failed(hr) ? EndFade() : S_OK;
}

HRESULT CGameModule::StopFade() {
    const HRESULT hr = m_fadeTimer.Stop();
    m_fadeAlpha = 255;
    if (m_state == ScreenState::Removing)
        m_state = ScreenState::Playing;
    return hr;
}

HRESULT CGameModule::FadeTick(void* self) {
    return static_cast<CGameModule*>(self)->OnFadeTick();
}

HRESULT CGameModule::OnFadeTick() {
    if (m_state != ScreenState::Removing)
        return StopFade();
    // Each step is shown for one interval: wait for the frame that draws it.
    if (!m_fadeDrawn)
        return S_OK;
    if (m_fadeAlpha < FADE_LAST)
        return EndFade();
    m_fadeAlpha = static_cast<std::uint8_t>(m_fadeAlpha - FADE_STEP);
    m_fadeDrawn = false;
    MarkTile(Board().Pending());
    MarkTile(Board().Selected());
    return S_OK;
}

HRESULT CGameModule::EndFade() {
    CBoard& board = Board();
    HRESULT hr = StopFade();
    const std::int32_t dx = 2 * Geometry().metrics.tileW, dy = 2 * Geometry().metrics.tileH;
    for (const TilePos p : {board.Pending(), board.Selected()}) {
        if (p.IsInGrid())
            MarkArea(Grown(Geometry().RedrawRect(p), dx, dy));
    }
    return FirstFailure(hr, AfterRemoval(board.CompleteRemoval(m_hints)));
}

HRESULT CGameModule::AfterRemoval(RemovalOutcome outcome) {
    KeepCursorOnBoard();
    HRESULT hr = S_OK;
    switch (outcome) {
    case RemovalOutcome::Won:
        hr = ShowWin();
        break;
    case RemovalOutcome::NoMoves:
        hr = ShowNoMoves();
        break;
    case RemovalOutcome::Continues:
        UpdateUndoButton();
        UpdateHintButton();
        break;
    }
    const HRESULT refreshed = RefreshStatus();
    return Failed(hr) ? hr : refreshed;
}

// The end of a game.

HRESULT CGameModule::AskQuestion(Question question, const CString& text) {
    Trace(u"Info: CGameModule::AskQuestion: %s\n", text);
    m_asked = question;
    // Taller than the screens' box where the text needs more lines (the
    // no-moves question with the solver's sentence).
    RETURN_IF_FAILED(m_question.SetText(text));
    RETURN_IF_FAILED(PlaceBox(m_question));
    RETURN_IF_FAILED(m_question.SetVisible(true));
    EnableBar(false);
    RETURN_IF_FAILED(RefreshStatus());
    return RedrawAll();
}

HRESULT CGameModule::ShowNoMoves() {
    m_state = ScreenState::NoMoves;
    m_statusMode = StatusMode::TilesLeftFinal;
    // The hints of the board before the last removal name tiles that are gone.
    m_hints.Build(Board().Grid());
    UpdateHintButton();
    // The question waits for the solver: it may add how many undos lead back
    // to a game that can be won. Meanwhile the status line says so.
    m_solver.Cancel();
    if (Failed(m_solver.StartUndoAdvice(Board().PlayGrid(), CMD_SOLVER_ANSWER)))
        return AskQuestion(Question::NoMoves, Text(LANG_MSG_GAME_OVER));
    m_solverQuestion = SolverQuestion::NoMoves;
    EnableBar(false);
    m_solverText = Text(LANG_STATUS_SOLVING);
    m_statusMode = StatusMode::Solver;
    return RefreshStatus();
}

bool CGameModule::BoardInView() const {
    const bool board = m_state == ScreenState::Playing || m_state == ScreenState::NoMoves;
    return board && !m_paused && !m_menu.IsDisabled();
}

HRESULT CGameModule::OnActivateApp(bool active) {
    return active ? S_OK : Pause();
}

HRESULT CGameModule::Pause() {
    // The board is about to hide: a pair in its fade comes off first.
    if (m_state == ScreenState::Removing)
        RETURN_IF_FAILED(EndFade());
    if (!BoardInView())
        return S_OK;
    if (m_stylusDown)
        RETURN_IF_FAILED(EndPress());
    Trace(u"Info: CGameModule: paused\n");
    RETURN_IF_FAILED(
        m_pause.SetText(Text(LANG_PAUSED) + u"\n\n" + TimeText() + u"\n\n" + Text(LANG_PAUSE_GO_ON)));
    RETURN_IF_FAILED(PlaceBox(m_pause));
    RETURN_IF_FAILED(m_pause.SetVisible(true));
    m_paused = true;
    return RedrawAll();
}

HRESULT CGameModule::OnPauseEnded(CWidget*) {
    Trace(u"Info: CGameModule: playing on\n");
    m_paused = false;
    RETURN_IF_FAILED(m_pause.SetVisible(false));
    return RedrawAll();
}

HRESULT CGameModule::AskRestart() {
    // Nothing to start again before the first pair.
    if (!BoardInView() || Board().MoveCount() == 0)
        return S_OK;
    Play(SOUND_TAP);
    return AskQuestion(Question::Restart, Text(LANG_MSG_RESTART_DEAL));
}

HRESULT CGameModule::RestartDeal() {
    Play(SOUND_TAP);
    const HRESULT hidden = m_question.SetVisible(false);
    EnableBar(true);
    // The undo history reaches back to the deal; the clock keeps its time, so
    // that a deal known by heart is no faster top score.
    (void)Board().RestartDeal(m_hints);
    m_statusMode = StatusMode::Time;
    return ResumePlay(hidden);
}

HRESULT CGameModule::AskCanBeWon() {
    // Wherever a board is shown, after the no-moves question too (how many
    // undos lead back); a question up disables the bar, and the answer would
    // come to a board no one looks at.
    if (!BoardInView() || m_solver.IsRunning())
        return S_OK;
    if (Failed(m_solver.StartUndoAdvice(Board().PlayGrid(), CMD_SOLVER_ANSWER)))
        return S_OK;
    m_solverQuestion = SolverQuestion::CanBeWon;
    m_solverText = Text(LANG_STATUS_SOLVING);
    m_statusMode = StatusMode::Solver;
    m_statusHold = 3;
    m_statusHoldActive = true;
    return RefreshStatus();
}

HRESULT CGameModule::OnSolverAnswer() {
    if (m_solverQuestion == SolverQuestion::None)
        return S_OK;
    m_solver.Finish();
    const SolverQuestion question = m_solverQuestion;
    m_solverQuestion = SolverQuestion::None;
    if (question == SolverQuestion::Deal) {
        CBoard& board = Board();
        // A layout that cannot be dealt leaves the question up.
        if (Failed(m_solver.DealStatus())) {
            m_statusMode = m_state == ScreenState::NoMoves ? StatusMode::TilesLeftFinal : StatusMode::Time;
            return RefreshStatus();
        }
        board.Random() = m_solver.RandomAfter();
        board.BeginDealtGame(m_solver.Deal(), board.Layout(), board.LayoutId());
        return BeginNewGame();
    }
    const UndoAdvice& advice = m_solver.Advice();
    const bool winnable = advice.verdict == SolveVerdict::Winnable;
    if (winnable)
        Trace(u"Info: CGameModule::OnSolverAnswer: winnable after %d undos\n", advice.undos);
    else
        Trace(u"Info: CGameModule::OnSolverAnswer: %s\n",
              advice.verdict == SolveVerdict::NotWinnable ? u"not winnable" : u"undecided");
    const CString undos =
        advice.undos == 1
            ? Text(question == SolverQuestion::NoMoves ? LANG_MSG_UNDO_TO_WIN_1 : LANG_STATUS_UNDO_TO_WIN_1)
            : Context().language.FormatCount(question == SolverQuestion::NoMoves ? LANG_MSG_UNDO_TO_WIN
                                                                                 : LANG_STATUS_UNDO_TO_WIN,
                                             advice.undos);
    if (question == SolverQuestion::NoMoves) {
        m_statusMode = StatusMode::TilesLeftFinal;
        CString text = Text(LANG_MSG_GAME_OVER);
        if (winnable && advice.undos > 0 && m_state == ScreenState::NoMoves)
            text += u" " + undos;
        return m_state == ScreenState::NoMoves ? AskQuestion(Question::NoMoves, text) : RefreshStatus();
    }
    // An answer about a board that has changed since tells nothing.
    const CPlayGrid& now = Board().PlayGrid();
    if (now.moveCount != m_solver.Game().moveCount || now.grid.cells != m_solver.Game().grid.cells) {
        if (m_statusMode == StatusMode::Solver)
            m_statusMode = StatusMode::Time;
        return RefreshStatus();
    }
    if (winnable)
        m_solverText = advice.undos == 0 ? Text(LANG_STATUS_CAN_WIN) : undos;
    else
        m_solverText = Text(advice.verdict == SolveVerdict::NotWinnable ? LANG_STATUS_CANNOT_WIN
                                                                        : LANG_STATUS_WIN_UNKNOWN);
    m_statusMode = StatusMode::Solver;
    m_statusHold = 3;
    m_statusHoldActive = true;
    RETURN_IF_FAILED(RefreshStatus());
    if (!winnable || advice.undos != 0 || advice.pairs.empty())
        return S_OK;
    // The first pair of the winning line lights up as a hint does: a pair
    // that never leads into a dead end.
    const SolvePair& safe = advice.pairs.front();
    Trace(u"Info: CGameModule::OnSolverAnswer: lit %d %d %d and %d %d %d\n", safe.first.x, safe.first.y,
          safe.first.z, safe.second.x, safe.second.y, safe.second.z);
    Board().HighlightPair(safe.first, safe.second);
    return RedrawAll();
}

HRESULT CGameModule::OnCommand(CCommand* command) {
    if (command && command->code == CMD_SOLVER_ANSWER)
        return OnSolverAnswer();
    return CScreenModule::OnCommand(command);
}

// The win's line heads the room above the continue button, as high as its
// lines; the fortune stands in the middle of the rest when it fits there,
// rather than as a line at the top of an empty board; a longer one takes the
// whole rest and scrolls.
HRESULT CGameModule::PlaceFortune() {
    const std::int32_t left = ScaleX(20), width = std::max(0, Width() - ScaleX(40));
    std::int32_t top = ScaleY(20);
    const auto lineHeight = static_cast<std::int32_t>(FontHeight(Font(false)));
    // Wrapped at the width first, then as high as the lines that came out.
    RETURN_IF_FAILED(m_winLine.SetRect(left, top, width, lineHeight));
    const auto winLines = static_cast<std::int32_t>(m_winLine.GetLines().size());
    RETURN_IF_FAILED(m_winLine.SetRect(left, top, width, winLines * lineHeight));
    if (winLines > 0)
        top += winLines * lineHeight + ScaleY(6);
    const std::int32_t room = std::max(0, Height() - ScaleY(60) - top);
    RETURN_IF_FAILED(m_fortune.SetRect(left, top, width, room));
    const auto needed = static_cast<std::int32_t>(m_fortune.GetLines().size() * FontHeight(Font(true)));
    if (needed == 0 || needed >= room)
        return S_OK;
    return m_fortune.SetRect(left, top + (room - needed) / 2, width, needed);
}

HRESULT CGameModule::ShowWin() {
    m_state = ScreenState::Won;
    m_statusMode = StatusMode::Done;
    const std::uint32_t r = RandomBelow(COOKIE_COUNT);
    RETURN_IF_FAILED(m_fortune.SetText(Context().language.GetCookieText(static_cast<int>(r))));
    RETURN_IF_FAILED(m_winLine.SetText(WinLine(Board(), Context().language)));
    Trace(u"Info: CGameModule: %s\n", m_winLine.GetText());
    RETURN_IF_FAILED(PlaceFortune());
    RETURN_IF_FAILED(m_fortune.SetVisible(true));
    RETURN_IF_FAILED(m_winLine.SetVisible(true));
    for (CControl* c : {static_cast<CControl*>(&m_newGame), static_cast<CControl*>(&m_undo),
                        static_cast<CControl*>(&m_hint), static_cast<CControl*>(&m_menu),
                        static_cast<CControl*>(&m_status)})
        RETURN_IF_FAILED(c->SetVisible(false));
    RETURN_IF_FAILED(m_continue.SetVisible(true));
    RETURN_IF_FAILED(RefreshStatus());
    return RedrawAll();
}

HRESULT CGameModule::OnContinueClicked(CWidget*) {
    Play(SOUND_TAP);
    RETURN_IF_FAILED(m_continue.SetVisible(false));
    RETURN_IF_FAILED(m_fortune.SetVisible(false));
    RETURN_IF_FAILED(m_winLine.SetVisible(false));
    CBoard& board = Board();
    CScoreEntry& game = board.CurrentGame();
    if (game.empty) {
        // Nothing to enter: the scores rather than an empty screen.
        Post(CMD_TOP_SCORES);
        return S_OK;
    }
    // Entered under the last name until the player types one, so that a
    // program ended during the entry keeps a sensible name.
    game.playerName = board.PlayerName();
    m_scorePosition = board.Scores().AddScore(board.Layout().name, game);
    game.Reset();
    if (m_scorePosition < 0) {
        Post(CMD_TOP_SCORES);
        return S_OK;
    }
    // The field opens empty, so that what is typed is the name; Enter alone
    // keeps the last one.
    RETURN_IF_FAILED(m_nameEdit.SetText(CString()));
    for (CControl* c : {static_cast<CControl*>(&m_nameLabel), static_cast<CControl*>(&m_nameEdit),
                        static_cast<CControl*>(&m_keyboard)})
        RETURN_IF_FAILED(c->SetVisible(true));
    if (CApplication* app = CApplication::GetApp())
        RETURN_IF_FAILED(app->SetFocusControl(&m_nameEdit));
    m_state = ScreenState::NameEntry;
    return RedrawAll();
}

HRESULT CGameModule::TakeName() {
    CBoard& board = Board();
    // A field left empty is no name: the last one stays, or the default one
    // when there is none.
    CString name = m_nameEdit.GetText();
    if (name.IsEmpty())
        name = board.PlayerName();
    if (name.IsEmpty())
        name = Text(LANG_DEFAULT_PLAYER_NAME);
    board.SetPlayerName(name);
    (void)board.Scores().SetScoreName(board.Layout().name, m_scorePosition, name);
    Post(CMD_TOP_SCORES);
    return S_OK;
}

// The status line and the bar.

CString CGameModule::StatusText() const {
    const CBoard& board = Board();
    const CLanguageManager& language = Context().language;
    const auto text = [&](std::int32_t id) { return language.GetVariableText(id); };
    const TilePos pending = board.Pending();
    switch (m_statusMode) {
    case StatusMode::Blank:
    case StatusMode::Done:
        return {};
    case StatusMode::TilesLeft:
    case StatusMode::TilesLeftFinal: {
        const std::uint32_t hints = m_statusMode == StatusMode::TilesLeft ? m_hints.Count() : 0;
        // The words follow the hint count: the tiles are never one.
        return CString::Formatted(language.GetCountedText(LANG_TILES_LEFT, hints).View(),
                                  CountTiles(board.Grid()), hints);
    }
    case StatusMode::TileName:
        if (pending.IsInGrid() && board.Grid().At(pending).Kind() != 0)
            return language.GetTileName(board.Grid().At(pending).Kind());
        break;
    case StatusMode::Matches: {
        if (pending.IsValid() && !IsTileFree(board.Grid(), pending))
            return text(LANG_TILE_IS_BLOCKED);
        const std::uint32_t count = board.MatchCount();
        if (count <= 1)
            return text(LANG_NO_MATCHING_TILES);
        if (count == 2)
            return text(LANG_1_MATCHING_TILE);
        return language.FormatCount(LANG_N_MATCHING_TILES, count - 1);
    }
    case StatusMode::Solver:
        return m_solverText;
    case StatusMode::Time:
        break;
    }
    return TimeText();
}

CString CGameModule::TimeText() const {
    const auto text = [this](std::int32_t id) { return Context().language.GetVariableText(id); };
    const PlayTime& t = Board().Time();
    const std::int32_t days = t.days, hours = t.hours, minutes = t.minutes, seconds = t.seconds;
    if (days >= 1)
        return CString::Formatted(text(LANG_TIME_PLAYED_DAYS).View(), days, hours, minutes, seconds);
    if (hours >= 1)
        return CString::Formatted(text(LANG_TIME_PLAYED_HOURS).View(), hours, minutes, seconds);
    return CString::Formatted(text(LANG_TIME_PLAYED_MINUTES).View(), minutes, seconds);
}

HRESULT CGameModule::RefreshStatus() {
    return m_status.SetText(StatusText());
}

void CGameModule::EnableBar(bool on) {
    for (CButton* b : {&m_newGame, &m_undo, &m_hint, &m_menu})
        b->SetDisabled(!on);
}

void CGameModule::UpdateUndoButton() {
    m_undo.SetDisabled(Board().MoveCount() == 0);
}

void CGameModule::UpdateHintButton() {
    m_hint.SetDisabled(m_hints.IsEmpty());
}

// Handlers.

HRESULT CGameModule::OnMenuClicked(CWidget*) {
    Play(SOUND_TAP);
    Post(CMD_MAIN_MENU);
    return S_OK;
}

HRESULT CGameModule::OnUndoClicked(CWidget*) {
    if (!Board().Undo(m_hints))
        return S_OK;
    // The game goes on: "no hints" no longer holds.
    if (m_statusMode == StatusMode::TilesLeftFinal)
        m_statusMode = StatusMode::Time;
    return ResumePlay(S_OK);
}

HRESULT CGameModule::ResumePlay(HRESULT sofar) {
    // A pair caught in its fade is back on the board or gone with it.
    sofar = FirstFailure(sofar, StopFade());
    m_state = ScreenState::Playing;
    KeepCursorOnBoard();
    UpdateUndoButton();
    UpdateHintButton();
    sofar = FirstFailure(sofar, RefreshStatus());
    return Failed(sofar) ? sofar : RedrawAll();
}

HRESULT CGameModule::OnHintClicked(CWidget*) {
    Play(SOUND_TAP);
    Board().ShowNextHint(m_hints);
    const HRESULT hr = RefreshStatus();
    return Failed(hr) ? hr : RedrawAll();
}

HRESULT CGameModule::OnNewGameClicked(CWidget*) {
    Play(SOUND_TAP);
    return AskQuestion(Question::NewGame, Text(LANG_MSG_START_NEW_GAME));
}

HRESULT CGameModule::OnQuestionYes(CWidget*) {
    if (m_asked == Question::Restart)
        return RestartDeal();
    Play(SOUND_TAP);
    CBoard& board = Board();
    if (board.WantsWinnableDeals()) {
        // Dealt on the worker until the solver proves a deal; the question
        // stays up meanwhile, and No calls the deal off.
        if (m_solverQuestion == SolverQuestion::Deal)
            return S_OK;
        m_solver.Cancel();
        if (Succeeded(
                m_solver.StartDeal(board.Layout(), board.Random(), board.PlayGrid(), CMD_SOLVER_ANSWER))) {
            m_solverQuestion = SolverQuestion::Deal;
            m_solverText = Text(LANG_STATUS_DEALING);
            m_statusMode = StatusMode::Solver;
            return RefreshStatus();
        }
    }
    // A layout that cannot be dealt leaves the question up.
    if (Failed(board.StartNewGame()))
        return S_OK;
    return BeginNewGame();
}

HRESULT CGameModule::BeginNewGame() {
    CBoard& board = Board();
    const HRESULT hidden = m_question.SetVisible(false);
    EnableBar(true);
    m_statusMode = StatusMode::Time;
    m_stylusDown = false;
    board.ClearMatches();
    m_hints.Build(board.Grid());
    KeepCursorOnBoard(true);
    return ResumePlay(hidden);
}

HRESULT CGameModule::OnQuestionNo(CWidget*) {
    Play(SOUND_TAP);
    if (m_solverQuestion == SolverQuestion::Deal) {
        m_solver.Cancel();
        m_solverQuestion = SolverQuestion::None;
        m_statusMode = m_state == ScreenState::NoMoves ? StatusMode::TilesLeftFinal : StatusMode::Time;
        (void)RefreshStatus();
    }
    const HRESULT hr = m_question.SetVisible(false);
    EnableBar(true);
    UpdateHintButton();
    UpdateUndoButton();
    return hr;
}
