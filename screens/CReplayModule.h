#pragma once

#include "game/CReplay.h"
#include "screens/CBoardPainter.h"
#include "screens/CScreenModule.h"
#include "screens/CStatusLine.h"
#include "ui/CButton.h"
#include "ui/CCommand.h"
#include "ui/CTimer.h"

#include <cstdint>

// A top score watched again: the board as it was dealt, drawn as the game
// screen draws it, and the pairs taken off one by one with the game's fade at
// a steady pace. A bar steps one pair back, pauses and plays, steps one pair
// forward and goes back to the top scores; the status line names the player,
// the pairs taken off and the game's time. Nothing stored changes.
//
// The entry is the one the top scores left in the screens' handover; one that
// is not a whole game sends the player straight back.
class CReplayModule : public CScreenModule {
public:
    static constexpr std::uint32_t ID = MODULE_REPLAY;

    // A pair every second: its fade, then the board at rest for a moment.
    static constexpr std::uint32_t STEP_INTERVAL_MS = 1000;

    explicit CReplayModule(const ScreenContext& context);

    HRESULT OnCreate() override;
    HRESULT OnSize(std::int32_t width, std::int32_t height) override;
    HRESULT OnShow(bool visible) override;
    HRESULT OnDraw() override;
    // Space and Return pause and play, Left and Right step, Escape goes back.
    HRESULT OnKey(std::uint32_t key) override;

    CString StatusText() const;
    // The pairs taken off the board, the one fading out included.
    std::uint32_t Step() const { return m_replay.Step() + (m_fading ? 1 : 0); }
    bool IsPlaying() const { return m_playing; }
    bool IsFading() const { return m_fading; }
    const CReplay& Replay() const { return m_replay; }
    const BoardGeometry& Geometry() const { return m_painter.Geometry(); }
    CButton& GetBackButton() { return m_back; }
    CButton& GetPlayButton() { return m_play; }
    CButton& GetForwardButton() { return m_forward; }
    CButton& GetScoresButton() { return m_scores; }
    CStatusLine& GetStatusLine() { return m_status; }

private:
    // Opens the entry of the handover; false when there is none or it is not a whole game.
    bool OpenEntry();
    static HRESULT StepTick(void* self);
    static HRESULT FadeTick(void* self);
    HRESULT OnStepTick();
    HRESULT OnFadeTick();
    // The next pair starts to fade.
    HRESULT StartPair();
    // The fading pair leaves the board.
    HRESULT EndPair();
    HRESULT SetPlaying(bool playing);
    // Stops playing, with a fading pair taken off at once.
    HRESULT Halt();
    HRESULT Changed();
    // To the top scores, on the layout of the game.
    HRESULT GoBack();
    // The tiles of a pair and the neighbours whose looks change with it.
    void MarkPair(const MoveRecord& move);
    // The next pair, named in the trace as it comes off.
    const MoveRecord& TracePair() const;

    HRESULT OnBackClicked(CWidget* sender);
    HRESULT OnPlayClicked(CWidget* sender);
    HRESULT OnForwardClicked(CWidget* sender);
    HRESULT OnScoresClicked(CWidget* sender);

    CReplay m_replay;
    bool m_opened = false;
    CString m_player;
    PlayTime m_time;
    // The board as shown: the replay's, with the removing bit on a fading pair.
    TileGrid m_shown;
    bool m_playing = false;
    bool m_fading = false;
    std::uint8_t m_fadeAlpha = 255;
    bool m_fadeDrawn = false;

    CBoardPainter m_painter{*this};
    CTimer m_stepTimer{*this};
    CTimer m_fadeTimer{*this};
    CButton m_back;
    CButton m_play;
    CButton m_forward;
    CButton m_scores;
    CStatusLine m_status;
};
