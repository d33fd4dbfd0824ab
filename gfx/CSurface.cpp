/*
 * Ties a clip rectangle, an active flag and a list of changed rectangles to one pixel buffer; the
 * surface's own size outlives Deactivate, so Activate can allocate that size again.
 */
#include "gfx/CSurface.h"

#include <new>

HRESULT CSurface::Resize(std::int32_t w, std::int32_t h) {
    const HRESULT hr = m_buffer.Allocate(w, h);
    m_width = w;
    m_height = h;
    m_clip = {0, 0, w, h};
    return hr;
}

void CSurface::SetClip(const Rect* clip) {
    m_clip = clip ? *clip : Rect{0, 0, m_width, m_height};
}

HRESULT CSurface::Activate() {
    if (m_active)
        return S_FALSE;
    // Keeps the existing pixels if Resize already allocated this size while inactive.
    const HRESULT hr = m_buffer.Allocate(m_width, m_height);
    if (Failed(hr))
        return hr;
    m_active = true;
    return S_OK;
}

void CSurface::Deactivate() {
    (void)m_buffer.Allocate(0, 0);
    m_active = false;
}

void CSurface::AddUpdate(const Rect& r) {
    if (r.IsEmpty())
        return;
    try {
        m_updates.push_back(r);
    } catch (const std::bad_alloc&) {
        // Losing one update rectangle only delays a repaint.
    }
}
