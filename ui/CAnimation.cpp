/*
 * Shows a list of pictures one after another at the pace of a timer. Create ties the timer to
 * NextFrame, which moves m_frame on while m_playing is set and asks for a repaint; OnDraw then
 * draws the picture at that index. The list holds plain pointers that nothing here deletes, so the
 * pictures must stay alive as long as they can be drawn.
 */
#include "ui/CAnimation.h"

#include "gfx/Blit.h"
#include "gfx/Primitives.h"

#include <new>

HRESULT CAnimation::Create() {
    const HRESULT hr = m_frameTimer.SetCallback(this, &CAnimation::NextFrame);
    if (Failed(hr))
        return hr;
    return CWidget::Create({});
}

HRESULT CAnimation::SetFrameRate(std::uint32_t framesPerSecond) {
    if (framesPerSecond == 0)
        return E_INVALIDARG;
    // Whole-number division: 30 frames per second give an interval of 33.
    return m_frameTimer.SetInterval(1000 / framesPerSecond);
}

HRESULT CAnimation::SetLoop(std::uint32_t restartFrame) {
    m_looping = true;
    m_restartFrame = restartFrame;
    return S_OK;
}

HRESULT CAnimation::AddFrame(CImage* picture) {
    try {
        m_frames.push_back(picture);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CAnimation::Play() {
    m_frame = 0;
    const HRESULT hr = m_frameTimer.Start();
    if (Failed(hr))
        return hr;
    m_playing = true;
    return S_OK;
}

HRESULT CAnimation::Stop() {
    // Ticks may still arrive; they repaint the same picture because m_frame stays put.
    m_playing = false;
    return S_OK;
}

HRESULT CAnimation::NextFrame(void* self) {
    auto* a = static_cast<CAnimation*>(self);
    if (a->m_playing) {
        ++a->m_frame;
        // At or past the end: a restart frame beyond the last one shows nothing
        // and does not run on for ever.
        if (a->m_frame >= a->m_frames.size()) {
            if (a->m_looping)
                a->m_frame = a->m_restartFrame;
            else
                a->m_playing = false;
        }
    }
    // Every tick repaints, also when not playing.
    return a->Invalidate();
}

HRESULT CAnimation::OnDraw() {
    CSurface& surface = GetSurface();
    (void)Clear(surface, GetClientRect());
    // A run without a loop ends with m_frame equal to the list's size, so the area stays cleared,
    // as it does for a null picture.
    if (m_frame >= m_frames.size() || !m_frames[m_frame])
        return S_OK;
    CImage* picture = m_frames[m_frame];
    const Rect source{0, 0, picture->width, picture->height};
    const Rect target = source;
    const HRESULT hr = surface.Buffer().HasAlpha() ? AlphaBlt(picture, &surface, &target, &source, 255)
                                                   : Blt(picture, &surface, &target, &source);
    return Failed(hr) ? hr : S_OK;
}
