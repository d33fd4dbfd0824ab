#pragma once

#include "gfx/CPixelBuffer.h"
#include "platform/Rect.h"
#include "platform/Status.h"

#include <cstdint>
#include <vector>

// A drawing target: the display's back buffer or a control's own buffer.
// Drawing is clipped to the clip rectangle, and every drawing operation records
// the rectangle it changed in the update list, which the control base collects.
class CSurface {
public:
    CSurface() = default;
    CSurface(const CSurface&) = delete;
    CSurface& operator=(const CSurface&) = delete;

    // Allocates the pixel buffer (also while inactive), stores the size and
    // resets the clip rectangle to the whole surface.
    HRESULT Resize(std::int32_t w, std::int32_t h);
    // Copies the rectangle; null resets it to (0, 0, width, height).
    void SetClip(const Rect* clip);
    const Rect& GetClip() const { return m_clip; }

    // S_FALSE when already active; otherwise allocates the pixels and becomes
    // drawable (S_OK), or stays inactive when they cannot be allocated.
    HRESULT Activate();
    // Frees the pixels; drawing is refused until the next Activate.
    void Deactivate();
    bool IsActive() const { return m_active; }

    std::int32_t Width() const { return m_width; }
    std::int32_t Height() const { return m_height; }
    CPixelBuffer& Buffer() { return m_buffer; }
    const CPixelBuffer& Buffer() const { return m_buffer; }

    // Records a changed rectangle; an empty one adds nothing.
    void AddUpdate(const Rect& r);
    const std::vector<Rect>& Updates() const { return m_updates; }
    void ClearUpdates() { m_updates.clear(); }

private:
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    CPixelBuffer m_buffer;
    bool m_active = false;
    std::vector<Rect> m_updates;
    Rect m_clip;
};
