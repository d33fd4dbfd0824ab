#pragma once

#include "gfx/CSurface.h"
#include "platform/DeviceProfile.h"
#include "platform/IScreen.h"
#include "platform/Messages.h"
#include "platform/Rect.h"
#include "platform/Status.h"

#include <cstdint>
#include <vector>

// What the display needs of the application: to hear of a new logical size,
// and to have the control tree composed into its back buffer.
class IDisplayOwner {
public:
    virtual ~IDisplayOwner() = default;
    virtual HRESULT OnDisplaySize(std::int32_t logicalWidth, std::int32_t logicalHeight,
                                  std::int32_t requestedRotation) = 0;
    virtual HRESULT ComposeDisplayArea(CSurface& backBuffer, const Rect& area) = 0;
};

// Between the framework's drawing and the screen: keeps the logical rectangles
// that changed, converts exactly those from the back buffer into the output
// image in the screen's format, rotated to the chosen orientation, and hands
// the converted physical rectangles to the window backend. The device profile
// says which format the output takes (its depth) and what the system's
// orientation query answers.
class CDisplay {
public:
    // The output formats (platform/IScreen.h), also as CDisplay::FORMAT_...
    using enum OutputFormat;

    CDisplay(IScreen* screen, IDisplayOwner* owner, const DeviceProfile& device);
    ~CDisplay();
    CDisplay(const CDisplay&) = delete;
    CDisplay& operator=(const CDisplay&) = delete;

    HRESULT Paint(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
    HRESULT Present();
    HRESULT BlitTo(IScreen* screen);
    HRESULT CreateOutput(std::int32_t width, std::int32_t height);
    HRESULT SetGeometry(std::int32_t width, std::int32_t height, std::int32_t requestedRotation);

    HRESULT SetRotation(std::int32_t requestedRotation);
    HRESULT AddDirtyRect(const Rect& rect);
    HRESULT AddPresentRect(const Rect& rect);
    HRESULT GetLogicalRect(Rect& out) const;
    HRESULT GetLogicalSize(std::int32_t& width, std::int32_t& height) const;
    HRESULT Flush();

    std::int32_t GetSystemRotation() const { return m_systemRotation; }
    std::int32_t GetRequestedRotation() const { return m_requestedRotation; }
    std::int32_t GetEffectiveRotation() const { return m_effectiveRotation; }
    std::int32_t GetPhysicalWidth() const { return m_physicalWidth; }
    std::int32_t GetPhysicalHeight() const { return m_physicalHeight; }
    std::int32_t GetOutputFormat() const { return m_outputFormat; }
    OutputImage GetOutputImage() const;
    const std::vector<Rect>& GetDirtyRects() const { return m_dirty; }
    const std::vector<Rect>& GetPresentRects() const { return m_present; }
    CSurface& GetBackBuffer() { return m_backBuffer; }

    static std::int32_t BytesPerPixel(std::int32_t format);
    static std::int32_t FormatForDepth(std::int32_t bitsPerPixel, std::int32_t current);

private:
    void MergeDirtyRects();
    void Convert(const Rect& physical);

    IScreen* m_screen;
    IDisplayOwner* m_owner;
    DeviceProfile m_device;
    std::int32_t m_systemRotation = 0;
    std::int32_t m_requestedRotation = 0;
    std::int32_t m_effectiveRotation = 0;
    std::int32_t m_physicalWidth = 0;
    std::int32_t m_physicalHeight = 0;
    Rect m_logicalRect;
    CSurface m_backBuffer;
    std::int32_t m_outputFormat = FORMAT_NONE;
    std::vector<std::uint8_t> m_output;
    std::int32_t m_outputPitch = 0;
    bool m_hasOutput = false;
    std::vector<Rect> m_dirty;
    std::vector<Rect> m_present;
};
