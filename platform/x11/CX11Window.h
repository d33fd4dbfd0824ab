#pragma once

#include "platform/IWindowDriver.h"
#include "platform/x11/CX11InputMethod.h"

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstdint>

class CX11Display;

// The desktop window on X11 through Xlib alone: an image in memory shared
// with the server (MIT-SHM; a plain image on a remote display) is the
// window's pixels, and only the changed rectangles are put into the window.
class CX11Window : public IWindowDriver {
public:
    explicit CX11Window(CX11Display& display);
    ~CX11Window() override;
    CX11Window(const CX11Window&) = delete;
    CX11Window& operator=(const CX11Window&) = delete;

    bool Create(const CString& title, const Rect& place, std::int32_t minSide) override;
    void Destroy() override;
    bool IsLost() const override;
    Rect UsableDesktop() const override;
    Rect DisplayBounds() const override;
    void SetIcon(const std::uint8_t* rgba, std::int32_t width, std::int32_t height) override;
    void Map() override;
    void Raise() override;
    Rect Place() const override;
    void SetPlace(const Rect& place) override;
    void SetFullScreen(bool on) override;
    void RealSize(std::int32_t& width, std::int32_t& height) const override;
    double PixelRatio() const override { return 1.0; }
    bool BeginDraw(WindowPixels& target, bool& fresh) override;
    void Present(const std::vector<Rect>& rects, bool all) override;
    bool ShownPixels(WindowPixels& shown) const override;
    void WaitEvents(std::int64_t timeoutMs, IWindowEvents& sink) override;
    void Wake() override;

private:
    enum AtomName {
        WM_PROTOCOLS,
        WM_DELETE_WINDOW,
        NET_WM_PING,
        NET_WM_NAME,
        UTF8_STRING,
        NET_WM_PID,
        NET_WM_ICON,
        NET_WM_STATE,
        NET_WM_STATE_FULLSCREEN,
        NET_ACTIVE_WINDOW,
        NET_STARTUP_ID,
        NET_WM_WINDOW_TYPE,
        NET_WM_WINDOW_TYPE_NORMAL,
        ATOM_COUNT
    };
    void SetProperties(const CString& title, const Rect& place, std::int32_t minSide);
    void HandleEvent(XEvent& event, IWindowEvents& sink);
    void HandleKey(XKeyEvent& key, IWindowEvents& sink);
    void HandleMessage(const XClientMessageEvent& message, IWindowEvents& sink);
    // The image for the window's size; false when none could be made.
    bool MakeImage(std::int32_t width, std::int32_t height);
    void FreeImage();
    void PutRect(const Rect& r);
    static void OnLost(void* self);

    CX11Display& m_display;
    Display* m_x = nullptr;
    Window m_window = 0;
    GC m_gc = nullptr;
    Atom m_atoms[ATOM_COUNT] = {};
    CX11InputMethod m_input;
    XImage* m_image = nullptr;
    XShmSegmentInfo m_shm{};
    bool m_shared = false;
    // The window's place as last asked for or told by the server.
    Rect m_place;
    bool m_fullScreen = false;
    bool m_mapped = false;
    bool m_gone = false;
    int m_wakeFd = -1;
};
