#pragma once

#include "game/CBoard.h"
#include "game/CHintList.h"
#include "game/NearestFreeTile.h"
#include "gfx/CImage.h"
#include "screens/BoardGeometry.h"
#include "screens/CBoardPainter.h"
#include "screens/CPauseBox.h"
#include "screens/CScreenModule.h"
#include "screens/CSolverTask.h"
#include "screens/CStatusLine.h"
#include "ui/CAnimation.h"
#include "ui/CButton.h"
#include "ui/CCommand.h"
#include "ui/CEditField.h"
#include "ui/CKeyboard.h"
#include "ui/CLabel.h"
#include "ui/CMessageBox.h"
#include "ui/CTextView.h"
#include "ui/CTimer.h"

#include <array>
#include <cstdint>
#include <vector>

// The screen a game is played on. It draws the board of the game-state object
// layer by layer, turns taps and holds on the tiles into the rules, runs the
// game's clock and a one-line status, offers menu, undo, hint and new game in
// a bar, fades a matched pair out, and ends a game with the no-moves question
// or with a fortune text and the name entry for the top scores. P, or the
// window going behind another, pauses: the board hides and the clock stops
// until a tap or a key; R asks to start the deal again.
//
// Only what changed is painted again: a tile marks its own rectangle, and the
// whole board is repainted where a highlight or a new board asks for it.
class CGameModule : public CScreenModule {
public:
    static constexpr std::uint32_t ID = MODULE_GAME;

    enum class ScreenState { Playing, Removing, NoMoves, Won, NameEntry };
    enum class StatusMode { Blank, Time, TilesLeft, TileName, Matches, TilesLeftFinal, Done, Solver };

    static constexpr std::uint32_t CLOCK_INTERVAL_MS = 1000;
    // A matched pair is drawn at 255, 225, ..., 15, one step every 50 ms.
    static constexpr std::uint32_t FADE_INTERVAL_MS = 50;
    static constexpr std::uint8_t FADE_STEP = 30;
    static constexpr std::uint8_t FADE_LAST = 31; // below this the pair goes
    // The tap animation: picture 0 four times, then 1 to 15, looping from frame 11.
    static constexpr int TAP_PICTURES = 16;
    static constexpr std::size_t TAP_DECODE_THREADS = 4;
    static constexpr std::uint32_t TAP_FRAME_RATE = 8;
    static constexpr std::uint32_t TAP_LOOP_FRAME = 11;
    static constexpr char16_t ENTER = 13;

    explicit CGameModule(const ScreenContext& context);
    ~CGameModule() override;

    HRESULT OnCreate() override;
    HRESULT OnDestroy() override;
    HRESULT OnSize(std::int32_t width, std::int32_t height) override;
    HRESULT OnShow(bool visible) override;
    HRESULT OnDraw() override;
    HRESULT OnLButtonDown(std::int32_t x, std::int32_t y) override;
    HRESULT OnLButtonUp(std::int32_t x, std::int32_t y) override;
    HRESULT OnMouseMove(std::int32_t x, std::int32_t y) override;
    HRESULT OnChar(std::uint32_t character) override;
    // The desktop keyboard: the bar's keys, the cursor, Enter or Space as a
    // tap, redo, and W, which asks the solver whether the game can still be won.
    HRESULT OnKey(std::uint32_t key) override;
    HRESULT OnCommand(CCommand* command) override;
    // Behind another window the game pauses.
    HRESULT OnActivateApp(bool active) override;

    // The text of the status line in the current mode.
    CString StatusText() const;
    // The time played, as the status line shows it.
    CString TimeText() const;

    ScreenState GetScreenState() const { return m_state; }
    StatusMode GetStatusMode() const { return m_statusMode; }
    std::uint8_t GetFadeAlpha() const { return m_fadeAlpha; }
    bool IsStylusDown() const { return m_stylusDown; }
    int GetScorePosition() const { return m_scorePosition; }
    const BoardGeometry& Geometry() const { return m_painter.Geometry(); }
    const CHintList& Hints() const { return m_hints; }
    CButton& GetMenuButton() { return m_menu; }
    CButton& GetUndoButton() { return m_undo; }
    CButton& GetHintButton() { return m_hint; }
    CButton& GetNewGameButton() { return m_newGame; }
    CStatusLine& GetStatusLine() { return m_status; }
    CMessageBox& GetQuestion() { return m_question; }
    CPauseBox& GetPauseBox() { return m_pause; }
    bool IsPaused() const { return m_paused; }
    CTextView& GetFortune() { return m_fortune; }
    CTextView& GetWinLine() { return m_winLine; }
    CButton& GetContinueButton() { return m_continue; }
    CLabel& GetNameLabel() { return m_nameLabel; }
    CEditField& GetNameEdit() { return m_nameEdit; }
    CKeyboard& GetKeyboard() { return m_keyboard; }
    CAnimation& GetTapAnimation() { return m_tap; }
    // The keyboard's cursor: no position until an arrow key is pressed (in
    // this or an earlier visit of the screen).
    TilePos GetCursor() const { return m_cursor; }
    bool IsSolving() const { return m_solver.IsRunning(); }

private:
    CBoard& Board() const;
    HRESULT CreateBar();
    HRESULT CreateEndControls();
    HRESULT CreateTapAnimation();
    HRESULT CreateQuestion();
    HRESULT CreatePause();
    HRESULT LoadTapPictures();

    // Painting.
    void MarkTile(TilePos p) { m_painter.MarkTile(p); }
    void MarkArea(const Rect& r) { m_painter.MarkArea(r); }
    HRESULT RedrawAll() { return m_painter.RedrawAll(); }

    // Input and the clock.
    static HRESULT ClockTick(void* self);
    static HRESULT FadeTick(void* self);
    HRESULT OnClockTick();
    HRESULT OnFadeTick();
    HRESULT PressOnBoard(std::int32_t x, std::int32_t y, TilePos hit);
    HRESULT ReleaseOnBoard(TilePos hit);
    HRESULT MoveCursor(CursorDirection direction);
    // After the board changed: a frame whose tile is gone (or, on a new
    // board, not free) goes to the nearest free tile.
    void KeepCursorOnBoard(bool onFreeTile = false);
    HRESULT TapAtCursor();
    HRESULT Redo();
    HRESULT ApplyTap(TilePos p);
    void CancelTap();
    HRESULT EndPress();
    bool BarButtonTakes(std::int32_t x, std::int32_t y) const;
    HRESULT ShowTapAnimation(std::int32_t x, std::int32_t y);
    HRESULT HideTapAnimation();

    // The end of a fade and of a game.
    HRESULT StartFade();
    HRESULT StopFade();
    HRESULT EndFade();
    // How the game goes on after a pair came off.
    HRESULT AfterRemoval(RemovalOutcome outcome);
    HRESULT ShowNoMoves();
    HRESULT PlaceFortune();
    HRESULT ShowWin();
    // What the question asks; its Yes does that.
    enum class Question { NewGame, NoMoves, Restart };
    HRESULT AskQuestion(Question question, const CString& text);
    // A board is shown and no question is up: W, P and R act.
    bool BoardInView() const;
    HRESULT Pause();
    HRESULT AskRestart();
    HRESULT RestartDeal();
    // The solver's answer: the no-moves question with its added sentence,
    // or the status line after W.
    HRESULT OnSolverAnswer();
    HRESULT AskCanBeWon();
    // The new game the player said yes to, on the board.
    HRESULT BeginNewGame();
    HRESULT TakeName();
    // Back to play after undo or a new game, with the buttons as the board
    // allows and the whole board drawn again; the first failure is returned.
    HRESULT ResumePlay(HRESULT sofar);

    HRESULT RefreshStatus();
    void EnableBar(bool on);
    void UpdateUndoButton();
    void UpdateHintButton();

    // Handlers.
    HRESULT OnMenuClicked(CWidget* sender);
    HRESULT OnUndoClicked(CWidget* sender);
    HRESULT OnHintClicked(CWidget* sender);
    HRESULT OnNewGameClicked(CWidget* sender);
    HRESULT OnQuestionYes(CWidget* sender);
    HRESULT OnQuestionNo(CWidget* sender);
    HRESULT OnContinueClicked(CWidget* sender);
    HRESULT OnHelpKey(CWidget* sender);
    HRESULT OnPauseEnded(CWidget* sender);

    ScreenState m_state = ScreenState::Playing;
    std::uint8_t m_fadeAlpha = 255;
    bool m_fadeDrawn = false;
    StatusMode m_statusMode = StatusMode::Time;
    std::uint32_t m_statusHold = 0;
    bool m_statusHoldActive = false;
    bool m_stylusDown = false;
    std::uint32_t m_holdTicks = 0;
    CHintList m_hints;
    int m_scorePosition = -1;
    CBoardPainter m_painter{*this};
    TilePos m_cursor;
    // The tap or key that ended the game during a fade: its lift or its
    // character does nothing.
    bool m_inputUsedUp = false;

    CTimer m_clock;
    CTimer m_fadeTimer;
    std::array<CImage, TAP_PICTURES> m_tapPictures;

    CButton m_newGame;
    CButton m_undo;
    CButton m_hint;
    CButton m_menu;
    CStatusLine m_status;
    CTextView m_fortune;
    CTextView m_winLine;
    CButton m_continue;
    CLabel m_nameLabel;
    CEditField m_nameEdit;
    CKeyboard m_keyboard;
    CAnimation m_tap;
    CPauseBox m_pause;
    bool m_paused = false;
    CMessageBox m_question;
    Question m_asked = Question::NoMoves;

    // What the solver was asked for; its answer on the status line.
    enum class SolverQuestion { None, NoMoves, CanBeWon, Deal };
    SolverQuestion m_solverQuestion = SolverQuestion::None;
    CString m_solverText;
    CSolverTask m_solver;
};
