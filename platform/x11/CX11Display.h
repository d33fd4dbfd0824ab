#pragma once

#include "platform/CString.h"
#include "platform/Rect.h"

#include <atomic>
#include <cstdint>
#include <string>

struct _XDisplay;
using Display = _XDisplay;

// The connection to the X server, for the program's whole run. Xlib ends the
// process at once when the connection breaks (server gone, xkill) or on any
// protocol error, so that nothing is saved, and later calls on the dead
// connection hang: here a broken connection is noted (IsLost) and reported
// once, and protocol errors are traced. It also keeps the desktop launch's id
// (DESKTOP_STARTUP_ID), taken out of the environment as the connection opens.
class CX11Display {
public:
    CX11Display() = default;
    ~CX11Display();
    CX11Display(const CX11Display&) = delete;
    CX11Display& operator=(const CX11Display&) = delete;

    // Opens the display that DISPLAY names; false with the reason when there is
    // none, or when its colours are not the 24-bit true colour drawn here.
    bool Open(CString& reason);
    Display* Get() const { return m_display; }
    bool IsLost() const { return m_lost.load(); }
    // Called once, on the thread that noticed, when the connection breaks.
    void SetOnLost(void (*onLost)(void*), void* context);

    // The monitor that windows open on (the primary one), and its part that
    // windows may use (without panels and docks).
    Rect Bounds() const;
    Rect Usable() const;
    // Shared memory with the server works (a local server with MIT-SHM).
    bool HasSharedMemory() const { return m_sharedMemory; }

    // The launch's id, until EndLaunch ends it.
    const std::string& LaunchId() const { return m_launchId; }
    // Ends the desktop's launch (a window showed, or this start gives way).
    void EndLaunch();

    // Xlib's protocol-error hook of this connection.
    void OnProtocolError(int code, int request, unsigned long resource);

private:
    void WatchErrors();
    void FindMonitor();

    Display* m_display = nullptr;
    std::atomic<bool> m_lost{false};
    void (*m_onLost)(void*) = nullptr;
    void* m_lostContext = nullptr;
    Rect m_bounds;
    bool m_sharedMemory = false;
    std::string m_launchId;

    friend void OnConnectionLost(Display*, void*);
};
