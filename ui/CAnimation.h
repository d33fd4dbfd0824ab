#pragma once

#include "gfx/CImage.h"
#include "ui/CTimer.h"
#include "ui/CWidget.h"

#include <cstdint>
#include <vector>

// A sequence of pictures shown at a fixed frame rate, optionally looping back
// to a chosen frame after the last one. The pictures are borrowed: the owner
// keeps them alive. Without looping, the last frame shows for one interval and
// then nothing.
//
//   anim.Create(); anim.SetFrameRate(8); anim.SetLoop(11);
//   anim.AddFrame(picture)...; anim.SetRect(...); anim.Play();
class CAnimation : public CWidget {
public:
    // An all-zero rectangle; the owner sets the real one later.
    HRESULT Create();
    // E_INVALIDARG for 0.
    HRESULT SetFrameRate(std::uint32_t framesPerSecond);
    HRESULT SetLoop(std::uint32_t restartFrame);
    HRESULT AddFrame(CImage* picture);
    // From the first frame.
    HRESULT Play();
    // Freezes on the frame shown.
    HRESULT Stop();

    std::uint32_t GetFrame() const { return m_frame; }
    std::size_t GetFrameCount() const { return m_frames.size(); }
    bool IsPlaying() const { return m_playing; }

    HRESULT OnDraw() override;

private:
    static HRESULT NextFrame(void* self);

    CTimer m_frameTimer{*this};
    std::vector<CImage*> m_frames;
    std::uint32_t m_frame = 0;
    bool m_looping = false;
    std::uint32_t m_restartFrame = 0;
    bool m_playing = false;
};
