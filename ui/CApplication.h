#pragma once

#include "gfx/CDisplay.h"
#include "platform/CString.h"
#include "platform/IScreen.h"
#include "platform/Messages.h"
#include "platform/Status.h"
#include "ui/CCommand.h"

#include <atomic>
#include <cstdint>
#include <memory>

class CControl;
class CSurface;

// The screen's dots per inch, read once when the main window is created.
std::int32_t GetScreenDpiX();
std::int32_t GetScreenDpiY();

// The framework's application: owns the main window and the display, runs the
// message loop, turns redraw requests into frames, routes stylus and character
// input to the capture or focus control or to itself, and carries commands
// from any thread to the UI thread.
class CApplication : public IDisplayOwner {
public:
    static constexpr std::uintptr_t FRAME_TIMER_ID = 256;
    static constexpr std::uint32_t FRAME_PERIOD_NONE = 0;
    static constexpr std::uint32_t FRAME_PERIOD_FASTEST = 0xFFFFFFFFu;
    static constexpr std::uintptr_t PRESENT_FROM_IDLE = 0xFFFFFFFFu;

    struct StartParams {
        CString title = u"Jadewick CE";
        bool fullScreen = true;
    };

    CApplication();
    ~CApplication() override;
    CApplication(const CApplication&) = delete;
    CApplication& operator=(const CApplication&) = delete;

    // The one application; null until its main window exists.
    static CApplication* GetApp();

    // Input that no capture or focus control took (logical coordinates).
    virtual HRESULT OnLButtonDown(std::int32_t x, std::int32_t y);
    virtual HRESULT OnLButtonUp(std::int32_t x, std::int32_t y);
    virtual HRESULT OnLButtonDblClk(std::int32_t x, std::int32_t y);
    virtual HRESULT OnMouseMove(std::int32_t x, std::int32_t y);
    virtual HRESULT OnMouseWheel(std::int32_t x, std::int32_t y, std::int32_t notches);
    virtual HRESULT OnChar(std::uint32_t character);
    virtual HRESULT OnKey(std::uint32_t keyCode);
    // The window came to the front or went behind another.
    virtual HRESULT OnActivate(bool active);

    virtual HRESULT OnCreate();
    virtual HRESULT OnStart();
    virtual HRESULT OnIdle();
    virtual HRESULT OnExit();
    virtual HRESULT BeginFrame();
    virtual HRESULT OnSize(std::int32_t width, std::int32_t height, std::int32_t requestedRotation);
    virtual HRESULT DrawDirtyControls();
    virtual HRESULT FlushFrame();
    virtual HRESULT ApplyFullScreen();
    virtual HRESULT OnCommand(CCommand* command);

    // Creates the main window on the given backend and the display, then runs OnCreate.
    HRESULT CreateMainWindow(const StartParams& params, IScreen* screen);
    // The message loop; returns when WM_QUIT arrives.
    HRESULT Run();
    // Lets go of the backend before it is destroyed: the window closes and the display goes.
    void DetachScreen();

    HRESULT RequestRedraw(bool force = false);
    HRESULT SetRootControl(CControl* control);
    HRESULT SetFramePeriod(std::uint32_t microseconds);
    // Any thread. The command belongs to the queue from here on; S_OK also when
    // there is no window, and then nothing is posted.
    HRESULT PostCommand(std::unique_ptr<CCommand> command);
    HRESULT PostCommand(std::uint32_t code);
    // Any thread: a message to the main window (the keyboard posts WM_CHAR).
    HRESULT PostWindowMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
    HRESULT CloseMainWindow();

    CControl* GetFocusControl() const { return m_focus; }
    CControl* GetCaptureControl() const { return m_capture; }
    // The control that follows the stylus while it is held (a pressed button),
    // wherever it goes: stylus input reaches it before the capture control and
    // the application, and goes on to them when it answers S_FALSE.
    CControl* GetStylusCapture() const { return m_stylusCapture; }
    void SetStylusCapture(CControl* control) { m_stylusCapture = control; }
    // Lets go only when the control is the one holding it.
    void ReleaseStylusCapture(const CControl* control) {
        if (m_stylusCapture == control)
            m_stylusCapture = nullptr;
    }
    HRESULT SetFocusControl(CControl* control);
    HRESULT SetModalControl(CControl* control);
    HRESULT KillFocusControl();
    HRESULT ClearModalControl();

    // Whether the player's last press was a key rather than the stylus: what
    // answers by key can then say so.
    bool IsKeyboardInUse() const { return m_keyboardInUse; }

    CControl* GetRootControl() const { return m_root; }
    CDisplay* GetDisplay() const { return m_display.get(); }
    IScreen* GetScreen() const { return m_screen; }
    bool IsActive() const { return m_active; }
    // A key of the desktop keyboard has come in this run: the screens then
    // show where the keys act before the first one is pressed.
    bool WasKeyboardUsed() const { return m_keyboardUsed; }
    WindowId GetMainWindow() const { return m_mainWindow.load(); }
    std::uint32_t GetRedrawCount() const { return m_redrawCount; }
    std::uint32_t GetFramePeriod() const { return m_framePeriod; }

    // The window procedure and the dispatch of one message taken from the queue.
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
    void DispatchMessage(const Message& message);
    // Takes and handles every message that is ready now, without blocking (tests).
    void PumpReadyMessages();

    // IDisplayOwner
    HRESULT OnDisplaySize(std::int32_t width, std::int32_t height, std::int32_t requestedRotation) override;
    HRESULT ComposeDisplayArea(CSurface& backBuffer, const Rect& area) override;

protected:
    HRESULT Frame();
    void FullScreenProcedure();
    // The physical client point of a stylus message in logical coordinates.
    void MapPoint(std::intptr_t lParam, std::int32_t& x, std::int32_t& y) const;
    // Empties the focus field and tells the old focus control; its failure is returned.
    HRESULT TakeFocus();
    // A stylus message goes to the capture control when there is one, else to the application.
    HRESULT RouteStylus(std::uint32_t message, std::intptr_t lParam);
    // The wheel goes to the capture control as the stylus does, so that a modal
    // box keeps the screen behind it still; a held stylus does not take it.
    HRESULT RouteWheel(std::uintptr_t wParam, std::intptr_t lParam);
    // Frees what undelivered messages own once the loop has ended.
    void DrainQueue();

    std::atomic<WindowId> m_mainWindow{NO_WINDOW};
    bool m_fullScreen = false;
    IScreen* m_screen = nullptr;
    std::unique_ptr<CDisplay> m_display;
    std::uint32_t m_redrawCount = 0;
    bool m_active = false;
    bool m_keyboardUsed = false;
    bool m_keyboardInUse = false;
    CControl* m_root = nullptr;
    std::uint32_t m_framePeriod = FRAME_PERIOD_NONE;
    std::uintptr_t m_timerId = 0;
    CControl* m_capture = nullptr;
    CControl* m_focus = nullptr;
    CControl* m_stylusCapture = nullptr;
    std::int32_t m_clientWidth = 0;
    std::int32_t m_clientHeight = 0;
};
