/*
 * Keeps a 16-bit back buffer in logical (rotated) orientation and an output image in the screen's
 * own orientation and pixel format, and carries changed areas from one to the other. SetGeometry
 * sizes both and empties the queues. Dirty rectangles then collect in logical coordinates until
 * Flush merges them, lets the owner draw them, converts them and queues the matching physical
 * rectangles. Present and Paint copy that queue to the screen and empty it, so new drawing shows
 * only after a Flush.
 */
#include "gfx/CDisplay.h"

#include "gfx/OutputConversion.h"
#include "gfx/Primitives.h"
#include "platform/DeviceProfile.h"
#include "platform/Rotation.h"
#include "platform/Trace.h"

#include <cstddef>
#include <cstring>
#include <new>

CDisplay::CDisplay(IScreen* screen, IDisplayOwner* owner) : m_screen(screen), m_owner(owner) {}

CDisplay::~CDisplay() = default;

std::int32_t CDisplay::BytesPerPixel(std::int32_t format) {
    return OutputBytesPerPixel(format);
}

std::int32_t CDisplay::FormatForDepth(std::int32_t bitsPerPixel, std::int32_t current) {
    switch (bitsPerPixel) {
    case 1:
    case 4:
    case 8:
        return FORMAT_ZERO8;
    case 16:
        return FORMAT_RGB555;
    case 24:
        return FORMAT_BGR24;
    case 32:
        return FORMAT_XRGB32;
    default:
        return current;
    }
}

HRESULT CDisplay::CreateOutput(std::int32_t width, std::int32_t height) {
    // The old image is freed before the new one is allocated, and the flag stays false on every
    // failing path, so GetOutputImage then returns an empty image.
    m_output.clear();
    m_output.shrink_to_fit();
    m_hasOutput = false;
    const std::int32_t depth = GetDeviceProfile().depth;
    // An unlisted depth keeps the format already in use.
    m_outputFormat = FormatForDepth(depth, m_outputFormat);
    // A depth without a format still gets an image of its size, which stays black.
    std::int32_t bytes = BytesPerPixel(m_outputFormat);
    // Bits round up to whole bytes: depth 15 would give (15 + 7) / 8 = 2.
    if (bytes == 0)
        bytes = depth > 0 ? (depth + 7) / 8 : 4;
    if (width <= 0 || height <= 0)
        return E_FAIL;
    m_outputPitch = width * bytes;
    try {
        m_output.assign(static_cast<std::size_t>(m_outputPitch) * static_cast<std::size_t>(height), 0);
    } catch (const std::bad_alloc&) {
        m_outputPitch = 0;
        return E_FAIL;
    }
    m_hasOutput = true;
    return S_OK;
}

// The result points into m_output and holds only until the next CreateOutput.
OutputImage CDisplay::GetOutputImage() const {
    if (!m_hasOutput)
        return {};
    return {m_output.data(), m_physicalWidth, m_physicalHeight, m_outputPitch, m_outputFormat};
}

HRESULT CDisplay::SetGeometry(std::int32_t width, std::int32_t height, std::int32_t requestedRotation) {
    // A zero size changes nothing; a negative one fails in CreateOutput, after the old image is
    // gone.
    if (width == 0 || height == 0)
        return S_FALSE;
    HRESULT hr = CreateOutput(width, height);
    if (Failed(hr))
        return hr;
    // Queued rectangles refer to the old size and rotation.
    m_dirty.clear();
    m_present.clear();

    std::int32_t s = GetDeviceProfile().systemRotation;
    if (s == SYSTEM_ROTATION_OF_SCREEN)
        s = m_screen ? m_screen->QuerySystemRotation() : 0;
    // Anything but a quarter, half or three-quarter turn counts as unrotated.
    m_systemRotation = (s == 90 || s == 180 || s == 270) ? s : 0;
    m_requestedRotation = requestedRotation;
    m_effectiveRotation = EffectiveRotation(m_systemRotation, requestedRotation);

    m_physicalWidth = width;
    m_physicalHeight = height;
    // A quarter turn swaps the sides: a 480 x 800 screen is drawn on as 800 x 480.
    m_logicalRect =
        IsQuarterTurn(m_effectiveRotation) ? Rect{0, 0, height, width} : Rect{0, 0, width, height};
    if (m_screen)
        m_screen->SetRotation(m_effectiveRotation);

    m_backBuffer.SetClip(nullptr);
    hr = m_backBuffer.Activate();
    if (Failed(hr))
        return hr;
    hr = m_backBuffer.Resize(m_logicalRect.right, m_logicalRect.bottom);
    if (Failed(hr))
        return hr;
    (void)Clear(m_backBuffer, m_logicalRect);
    m_backBuffer.ClearUpdates();

    // Called last, when buffers and screen already have the new geometry; the owner's result
    // becomes the caller's.
    if (m_owner)
        return m_owner->OnDisplaySize(m_logicalRect.right, m_logicalRect.bottom, requestedRotation);
    return S_OK;
}

HRESULT CDisplay::SetRotation(std::int32_t requestedRotation) {
    return SetGeometry(m_physicalWidth, m_physicalHeight, requestedRotation);
}

HRESULT CDisplay::AddDirtyRect(const Rect& rect) {
    if (rect.IsEmpty())
        return S_OK;
    try {
        m_dirty.push_back(rect);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

// Takes physical coordinates, unlike AddDirtyRect, and neither merges nor clips.
HRESULT CDisplay::AddPresentRect(const Rect& rect) {
    if (rect.IsEmpty())
        return S_OK;
    try {
        m_present.push_back(rect);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CDisplay::GetLogicalRect(Rect& out) const {
    if (!m_hasOutput)
        return E_INVALIDARG;
    out = m_logicalRect;
    return S_OK;
}

HRESULT CDisplay::GetLogicalSize(std::int32_t& width, std::int32_t& height) const {
    if (!m_hasOutput)
        return E_INVALIDARG;
    width = m_logicalRect.right;
    height = m_logicalRect.bottom;
    return S_OK;
}

void CDisplay::MergeDirtyRects() {
    // One forward pass: a rectangle swallows every later one it meets, looking
    // again after each merge; rectangles before it are not looked at again.
    for (std::size_t i = 0; i < m_dirty.size();) {
        bool merged = false;
        for (std::size_t j = i + 1; j < m_dirty.size(); ++j) {
            // The union is a bounding box and can reach rectangles already passed over:
            // {0,0,10,10} misses {15,0,18,4}, but after merging with {5,5,20,20} it is {0,0,20,20}
            // and meets it. Hence the restart at the same i.
            if (!Intersect(m_dirty[i], m_dirty[j]).IsEmpty()) {
                m_dirty[i] = Union(m_dirty[i], m_dirty[j]);
                m_dirty.erase(m_dirty.begin() + static_cast<std::ptrdiff_t>(j));
                merged = true;
                break;
            }
        }
        if (merged)
            continue;
        m_dirty[i] = Intersect(m_dirty[i], m_logicalRect);
        if (m_dirty[i].IsEmpty())
            m_dirty.erase(m_dirty.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

HRESULT CDisplay::Flush() {
    MergeDirtyRects();
    if (m_dirty.empty())
        return S_OK;
    // A part that fails still goes to the screen as far as it was drawn.
    HRESULT result = S_OK;
    if (m_owner) {
        // The owner must not add dirty rectangles from this call, since growing m_dirty would
        // invalidate the loop.
        for (const Rect& r : m_dirty)
            result = FirstFailure(result, m_owner->ComposeDisplayArea(m_backBuffer, r));
    }
    // Composing records what it drew; the dirty list already says that, and
    // nothing else reads the back buffer's list, which would grow every frame.
    m_backBuffer.ClearUpdates();
    for (const Rect& r : m_dirty) {
        const Rect logical = Intersect(r, m_logicalRect);
        if (logical.IsEmpty())
            continue;
        const Rect physical =
            LogicalToPhysical(m_effectiveRotation, m_logicalRect.right, m_logicalRect.bottom, logical);
        Convert(physical);
        result = FirstFailure(result, AddPresentRect(physical));
    }
    // Emptied even after a failure: a failed area is composed again only once it is marked dirty
    // again.
    m_dirty.clear();
    return Failed(result) ? result : S_OK;
}

void CDisplay::Convert(const Rect& physical) {
    const std::uint16_t* src = m_backBuffer.Buffer().Pixels();
    // The steps below are computed from m_logicalRect and applied to raw pixels, so a back buffer
    // of another size would be read at wrong places.
    if (!m_hasOutput || !src || !m_backBuffer.IsActive() || m_backBuffer.Width() != m_logicalRect.right ||
        m_backBuffer.Height() != m_logicalRect.bottom)
        return;
    const ConvertSteps steps =
        StepsFor(m_effectiveRotation, m_logicalRect.right, m_logicalRect.bottom, physical);
    // A depth without a format converts nothing.
    ConvertToOutput(src, steps, m_outputFormat, m_output.data(), m_outputPitch, physical);
}

HRESULT CDisplay::Present() {
    return BlitTo(m_screen);
}

// A failed copy is only traced and the rest go on; without a screen the queue is dropped all the
// same.
HRESULT CDisplay::BlitTo(IScreen* screen) {
    if (screen) {
        const OutputImage image = GetOutputImage();
        for (const Rect& r : m_present) {
            if (!screen->CopyRect(image, r))
                Trace(u"Error: BitBlt(%d, %d, %d, %d) returned 0; ", r.left, r.top, r.right, r.bottom);
        }
        // One flip serves the whole batch.
        if (!m_present.empty())
            screen->Flip();
    }
    m_present.clear();
    return S_OK;
}

// Composes nothing: it shows what the output image already holds, along with anything still
// queued.
HRESULT CDisplay::Paint(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
    Trace(u"WM_PAINT: [(%d, %d) - (%d, %d)]\n", left, top, right, bottom);
    const HRESULT hr = AddPresentRect(Rect{left, top, right, bottom});
    return FirstFailure(hr, BlitTo(m_screen));
}
