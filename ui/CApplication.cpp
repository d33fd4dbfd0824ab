/*
 * Connects one main window to the program: it opens the screen and the display, takes messages
 * from the shared queue and hands them to the controls or to its own handlers. Run loops until the
 * queue reports the end, with OnIdle filling the gaps, and WindowProc is the single place where a
 * message becomes a call. Redraw requests only count up and post a message or wait for the frame
 * timer; Frame then draws, flushes and posts the present. CreateMainWindow has to succeed before
 * Run, and DetachScreen undoes it.
 */
#include "ui/CApplication.h"

#include "platform/CMessageQueue.h"
#include "platform/DeviceProfile.h"
#include "platform/Rotation.h"
#include "platform/Trace.h"
#include "ui/CControl.h"

#include <new>

namespace {

// Set by CreateMainWindow before its first step that can fail and cleared only by the destructor,
// so one object holds the slot for the rest of its life, even after its window has closed.
CApplication* g_app = nullptr;
// Both values read 96 until CreateMainWindow copies those of the device profile.
std::int32_t g_dpiX = 96;
std::int32_t g_dpiY = 96;

// The window procedure has no caller to hand a failure to; it is traced.
void Traced(HRESULT hr, const char16_t* what, std::uint32_t message) {
    if (Failed(hr))
        Trace(u"Error: CApplication::WindowProc: %s of message 0x%04X failed (0x%08X)\n", what, message,
              static_cast<std::uint32_t>(hr));
}

} // namespace

std::int32_t GetScreenDpiX() {
    return g_dpiX;
}

std::int32_t GetScreenDpiY() {
    return g_dpiY;
}

CApplication::CApplication() = default;

CApplication::~CApplication() {
    DetachScreen();
    if (g_app == this)
        g_app = nullptr;
}

CApplication* CApplication::GetApp() {
    return g_app;
}

HRESULT CApplication::OnLButtonDown(std::int32_t, std::int32_t) {
    return S_OK;
}
HRESULT CApplication::OnLButtonUp(std::int32_t, std::int32_t) {
    return S_OK;
}
HRESULT CApplication::OnLButtonDblClk(std::int32_t, std::int32_t) {
    return S_OK;
}
HRESULT CApplication::OnMouseMove(std::int32_t, std::int32_t) {
    return S_OK;
}
HRESULT CApplication::OnMouseWheel(std::int32_t, std::int32_t, std::int32_t) {
    return S_OK;
}
HRESULT CApplication::OnChar(std::uint32_t) {
    return S_OK;
}
HRESULT CApplication::OnKey(std::uint32_t) {
    return S_OK;
}
HRESULT CApplication::OnActivate(bool) {
    return S_OK;
}
HRESULT CApplication::OnCreate() {
    return S_OK;
}

// Starts without periodic frames: from here on a frame is drawn when RequestRedraw posts one.
HRESULT CApplication::OnStart() {
    return SetFramePeriod(FRAME_PERIOD_NONE);
}

// Called by Run while the queue is empty. With redraws outstanding it posts a present, so the loop
// has a message to handle; otherwise it blocks. An override that returns S_FALSE stops further
// idle calls until Run has dispatched a suitable message.
HRESULT CApplication::OnIdle() {
    // The handheld slept 1 ms per idle pass; here the wait blocks until a
    // message or a timer is due.
    if (m_mainWindow.load() != NO_WINDOW && m_redrawCount > 0)
        return PostWindowMessage(WM_PRESENT_FRAME, PRESENT_FROM_IDLE, 0);
    CMessageQueue::Instance().WaitForMessage();
    return S_OK;
}

HRESULT CApplication::OnExit() {
    return S_OK;
}

HRESULT CApplication::BeginFrame() {
    // Zeroed before the drawing, so a request made while controls draw counts towards the next
    // frame and is not lost.
    m_redrawCount = 0;
    return S_OK;
}

HRESULT CApplication::OnSize(std::int32_t, std::int32_t, std::int32_t) {
    return RequestRedraw(false);
}

HRESULT CApplication::DrawDirtyControls() {
    if (m_root) {
        const HRESULT hr = m_root->DrawDirty();
        if (Failed(hr))
            return hr;
    }
    return S_OK;
}

HRESULT CApplication::FlushFrame() {
    return m_display ? m_display->Flush() : S_OK;
}

HRESULT CApplication::ApplyFullScreen() {
    if (m_fullScreen)
        FullScreenProcedure();
    return S_OK;
}

HRESULT CApplication::OnCommand(CCommand*) {
    return S_OK;
}

HRESULT CApplication::OnDisplaySize(std::int32_t width, std::int32_t height, std::int32_t requestedRotation) {
    return OnSize(width, height, requestedRotation);
}

// S_FALSE tells the caller that there is no root control and nothing was composed.
HRESULT CApplication::ComposeDisplayArea(CSurface& backBuffer, const Rect& area) {
    return m_root ? m_root->ComposeTo(backBuffer, area) : S_FALSE;
}

// The order matters: the screen opens first, then the window counts as existing, then the display
// is built on the screen, and OnCreate runs last, when it can use all of them. A failure after
// Open leaves the screen attached; DetachScreen or the destructor closes it.
HRESULT CApplication::CreateMainWindow(const StartParams& params, IScreen* screen) {
    if (g_app)
        return E_FAIL;
    g_app = this;
    m_fullScreen = params.fullScreen;

    const DeviceProfile& device = GetDeviceProfile();
    g_dpiX = device.dpiX;
    g_dpiY = device.dpiY;

    if (!screen)
        return E_FAIL;
    HRESULT hr = screen->Open(params.title, device.width, device.height);
    if (Failed(hr))
        return E_FAIL;
    m_screen = screen;
    // From here PostWindowMessage accepts messages, which the display's Init and OnCreate may
    // already need.
    m_mainWindow = MAIN_WINDOW;
    CMessageQueue::Instance().SetEventPump(screen->GetEventPump());
    (void)WindowProc(WM_CREATE, 0, 0);

    if (m_display)
        return E_INVALIDARG;
    try {
        m_display = std::make_unique<CDisplay>(screen, this);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    hr = m_display->Init(MAIN_WINDOW);
    if (Failed(hr)) {
        m_display.reset();
        return hr;
    }
    return OnCreate();
}

// Can be called repeatedly. The screen is closed only if WM_DESTROY has not done so already. The
// window is marked as gone before the queue is drained, so later posts are refused, and the
// display goes before the screen pointer it was built with is dropped.
void CApplication::DetachScreen() {
    if (m_mainWindow.load() != NO_WINDOW && m_screen)
        m_screen->Close();
    m_mainWindow = NO_WINDOW;
    CMessageQueue::Instance().SetEventPump(nullptr);
    CMessageQueue::Instance().KillWindowTimers(MAIN_WINDOW);
    DrainQueue();
    m_display.reset();
    m_screen = nullptr;
}

void CApplication::FullScreenProcedure() {
    // The window shows the whole device screen; only a change of size is news.
    const DeviceProfile& device = GetDeviceProfile();
    if (device.width == m_clientWidth && device.height == m_clientHeight)
        return;
    // Stored before WM_SIZE is sent, so a nested call finds the size unchanged and returns. With
    // 240 x 320 stored, a second call for 240 x 320 sends nothing.
    m_clientWidth = device.width;
    m_clientHeight = device.height;
    (void)WindowProc(WM_SIZE, 0, MakePointParam(device.width, device.height));
}

HRESULT CApplication::Run() {
    if (m_fullScreen)
        FullScreenProcedure();
    if (m_screen)
        m_screen->Show();
    // Showing a top-level window activates it.
    (void)WindowProc(WM_ACTIVATE, WA_ACTIVE, 0);

    HRESULT hr = OnStart();
    if (Failed(hr)) {
        DrainQueue();
        return hr;
    }

    CMessageQueue& queue = CMessageQueue::Instance();
    // Cleared when OnIdle returns S_FALSE; the loop then goes straight to Get until a message sets
    // it again.
    bool idleAllowed = true;
    Message msg;
    for (;;) {
        // This Peek leaves the message in the queue, so the Get below still receives it.
        while (idleAllowed && !queue.Peek(msg, false)) {
            if (OnIdle() == S_FALSE)
                idleAllowed = false;
        }
        // A false result ends the loop. If OnExit fails, its error becomes the result of Run; on
        // both paths the queue is drained to free commands still waiting.
        if (!queue.Get(msg)) {
            hr = OnExit();
            if (Failed(hr)) {
                DrainQueue();
                return hr;
            }
            KillTimer(MAIN_WINDOW, FRAME_TIMER_ID);
            DrainQueue();
            return S_OK;
        }
        DispatchMessage(msg);
        // Paints, system timers and pointer moves do not count as news, so they do not restart
        // idle work that has declared itself finished.
        if (msg.message != WM_PAINT && msg.message != WM_SYSTIMER && msg.message != WM_MOUSEMOVE)
            idleAllowed = true;
    }
}

// Timer callbacks come first, as they need no window. Everything else reaches WindowProc only
// while the main window exists.
void CApplication::DispatchMessage(const Message& msg) {
    if (CMessageQueue::CallTimerProc(msg))
        return;
    if (msg.window == MAIN_WINDOW && m_mainWindow.load() == MAIN_WINDOW) {
        (void)WindowProc(msg.message, msg.wParam, msg.lParam);
        return;
    }
    // A command for a window that has gone is still the message's to free.
    if (msg.message == WM_POST_COMMAND)
        delete reinterpret_cast<CCommand*>(msg.wParam);
}

// Handles what is waiting without blocking. The handlers run inside the caller's own call, and
// messages they post are handled too, so the caller's state may have changed on return.
void CApplication::PumpReadyMessages() {
    Message msg;
    while (CMessageQueue::Instance().Peek(msg, true)) {
        if (msg.message == WM_QUIT)
            break;
        DispatchMessage(msg);
    }
}

// Discards every queued message undelivered. A posted command is owned by its message through the
// raw pointer in wParam, so it must be deleted here or it would leak.
void CApplication::DrainQueue() {
    Message msg;
    while (CMessageQueue::Instance().Peek(msg, true)) {
        if (msg.message == WM_POST_COMMAND)
            delete reinterpret_cast<CCommand*>(msg.wParam);
    }
}

// The first failing step ends the frame and nothing is presented. The redraw count is already zero
// by then, so another request is needed to try again.
HRESULT CApplication::Frame() {
    HRESULT hr = BeginFrame();
    if (Failed(hr))
        return hr;
    hr = DrawDirtyControls();
    if (Failed(hr))
        return hr;
    hr = FlushFrame();
    if (Failed(hr))
        return hr;
    return PostWindowMessage(WM_PRESENT_FRAME, 0, 0);
}

// The stylus capture is asked first. If it answers S_FALSE, the same point goes on to the modal
// control or, without one, to the application; any other answer, an error included, ends the
// routing. A modal control's S_FALSE goes no further.
HRESULT CApplication::RouteStylus(std::uint32_t message, std::intptr_t lParam) {
    struct Route {
        std::uint32_t message;
        HRESULT (CControl::*toCapture)(std::int32_t, std::int32_t);
        HRESULT (CApplication::*toApplication)(std::int32_t, std::int32_t);
    };
    static constexpr Route ROUTES[] = {
        {WM_MOUSEMOVE, &CControl::OnMouseMove, &CApplication::OnMouseMove},
        {WM_LBUTTONDOWN, &CControl::OnLButtonDown, &CApplication::OnLButtonDown},
        {WM_LBUTTONUP, &CControl::OnLButtonUp, &CApplication::OnLButtonUp},
        {WM_LBUTTONDBLCLK, &CControl::OnLButtonDblClk, &CApplication::OnLButtonDblClk},
    };
    std::int32_t x = 0;
    std::int32_t y = 0;
    MapPoint(lParam, x, y);
    for (const Route& r : ROUTES) {
        if (r.message != message)
            continue;
        if (m_stylusCapture) {
            const HRESULT hr = (m_stylusCapture->*r.toCapture)(x, y);
            if (hr != S_FALSE)
                return hr;
        }
        return m_capture ? (m_capture->*r.toCapture)(x, y) : (this->*r.toApplication)(x, y);
    }
    return S_FALSE;
}

// Unlike stylus messages, the wheel bypasses the stylus capture.
HRESULT CApplication::RouteWheel(std::uintptr_t wParam, std::intptr_t lParam) {
    std::int32_t x = 0;
    std::int32_t y = 0;
    MapPoint(lParam, x, y);
    const std::int32_t notches = WheelParamNotches(wParam);
    return m_capture ? m_capture->OnMouseWheel(x, y, notches) : OnMouseWheel(x, y, notches);
}

// Turns the physical point of the message into the rotated coordinates that controls use. Before
// the display exists the point is passed on unrotated.
void CApplication::MapPoint(std::intptr_t lParam, std::int32_t& x, std::int32_t& y) const {
    Point p{PointParamX(lParam), PointParamY(lParam)};
    if (m_display)
        p = PhysicalToLogical(m_display->GetEffectiveRotation(), m_display->GetPhysicalWidth(),
                              m_display->GetPhysicalHeight(), p);
    x = p.x;
    y = p.y;
}

// Reached from the queue and also called directly, in which case the handling is finished on
// return. Handler failures are traced and do not reach the caller, since each case returns 0.
std::intptr_t CApplication::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    switch (message) {
    case WM_CREATE:
        Trace(u"WM_CREATE\n");
        return 0;
    case WM_DESTROY:
        // Posting the quit is what lets Run leave its loop. The display stays alive until
        // DetachScreen, so handlers still on the stack can use it.
        CMessageQueue::Instance().PostQuit(0);
        CMessageQueue::Instance().KillWindowTimers(MAIN_WINDOW);
        m_mainWindow = NO_WINDOW;
        if (m_screen)
            m_screen->Close();
        CMessageQueue::Instance().SetEventPump(nullptr);
        return 0;
    case WM_CLOSE:
        // The default handling destroys the window.
        return WindowProc(WM_DESTROY, 0, 0);
    case WM_SIZE:
        if (m_display)
            Traced(m_display->SetGeometry(PointParamX(lParam), PointParamY(lParam),
                                          m_display->GetRequestedRotation()),
                   u"the display's geometry", message);
        return 0;
    case WM_ACTIVATE:
    case WM_NCACTIVATE:
        if (wParam == WA_ACTIVE || wParam == WA_CLICKACTIVE) {
            // The size is settled before OnActivate, so the handler sees the current geometry.
            FullScreenProcedure();
            m_active = true;
            Traced(OnActivate(true), u"OnActivate", message);
        } else if (wParam == WA_INACTIVE) {
            m_active = false;
            Traced(OnActivate(false), u"OnActivate", message);
        }
        return 0;
    case WM_PAINT:
        if (m_display)
            Traced(m_display->Paint(0, 0, m_display->GetPhysicalWidth(), m_display->GetPhysicalHeight()),
                   u"the display's paint", message);
        return 0;
    case WM_CHAR: {
        // Only the low 16 bits are the character: 0x10041 arrives as 0x41.
        const std::uint32_t ch = static_cast<std::uint32_t>(wParam & 0xFFFFu);
        Traced(m_focus ? m_focus->OnChar(ch) : OnChar(ch), u"OnChar", message);
        return 0;
    }
    case WM_KEYDOWN: {
        // Keys travel as characters do: to the focus control, else the application.
        const auto key = static_cast<std::uint32_t>(wParam);
        m_keyboardUsed = true;
        m_keyboardInUse = true;
        Traced(m_focus ? m_focus->OnKey(key) : OnKey(key), u"OnKey", message);
        return 0;
    }
    case WM_TIMER:
        if (wParam == FRAME_TIMER_ID) {
            Trace(u"Frame timer\n");
            // With no period set, a tick draws only if a redraw is outstanding.
            if (m_framePeriod != FRAME_PERIOD_NONE || m_redrawCount > 0)
                Traced(Frame(), u"the frame", message);
        }
        return 0;
    case WM_LBUTTONDOWN:
        // Only a press ends keyboard use; moves, releases and double clicks leave the flag as it
        // is.
        m_keyboardInUse = false;
        [[fallthrough]];
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
        Traced(RouteStylus(message, lParam), u"the stylus handler", message);
        return 0;
    case WM_MOUSEWHEEL:
        Traced(RouteWheel(wParam, lParam), u"the wheel handler", message);
        return 0;
    case WM_PRESENT_FRAME:
        if (m_display)
            Traced(m_display->Present(), u"the display's present", message);
        return 0;
    case WM_RENDER_FRAME:
        Traced(Frame(), u"the frame", message);
        return 0;
    case WM_POST_COMMAND: {
        // Takes ownership back from the message, so the command is freed even if OnCommand fails.
        // OnCommand must not keep the pointer.
        std::unique_ptr<CCommand> command(reinterpret_cast<CCommand*>(wParam));
        if (command)
            Traced(OnCommand(command.get()), u"OnCommand", message);
        return 0;
    }
    case WM_RAISE_WINDOW:
        if (m_screen)
            m_screen->Raise();
        return 0;
    default:
        return 0;
    }
}

// With a frame period set, an unforced request just waits for the next tick. Without one, or when
// forced, each call tries to post its own frame: three calls raise the count to 3, and the first
// frame drawn resets it to 0.
HRESULT CApplication::RequestRedraw(bool force) {
    ++m_redrawCount;
    if (!force && m_framePeriod != FRAME_PERIOD_NONE)
        return S_OK;
    // A frame that cannot be posted now comes with the next request.
    if (m_mainWindow.load() != NO_WINDOW)
        (void)PostWindowMessage(WM_RENDER_FRAME, 0, 0);
    return S_OK;
}

// The control is borrowed and is not deleted here. Null leaves frames with nothing to draw.
HRESULT CApplication::SetRootControl(CControl* control) {
    m_root = control;
    Trace(u"========== New Main Window: 0x%08X ==========\n", static_cast<const void*>(control));
    return RequestRedraw(false);
}

// Replaces the running timer. Whole milliseconds are used, so 33333 microseconds become 33 ms.
// FRAME_PERIOD_NONE still sets a timer, but with an interval of about 49 days. Without a window
// only the period is stored.
HRESULT CApplication::SetFramePeriod(std::uint32_t microseconds) {
    if (m_timerId != 0) {
        KillTimer(MAIN_WINDOW, FRAME_TIMER_ID);
        m_timerId = 0;
    }
    m_framePeriod = microseconds;
    std::uint32_t interval = microseconds / 1000;
    if (microseconds == FRAME_PERIOD_FASTEST)
        interval = 1;
    else if (microseconds == FRAME_PERIOD_NONE)
        interval = 0xFFFFFFFFu;
    if (m_mainWindow.load() != NO_WINDOW)
        m_timerId = SetTimer(MAIN_WINDOW, FRAME_TIMER_ID, interval, nullptr);
    return S_OK;
}

// Without a window the command is freed and the call still reports S_OK.
HRESULT CApplication::PostCommand(std::unique_ptr<CCommand> command) {
    if (m_mainWindow.load() == NO_WINDOW)
        return S_OK;
    // Ownership passes to the message; only a failed post gives it back, to be deleted here.
    CCommand* raw = command.release();
    const HRESULT hr = PostMessageTo(MAIN_WINDOW, WM_POST_COMMAND, reinterpret_cast<std::uintptr_t>(raw), 0);
    if (Failed(hr))
        delete raw;
    return hr;
}

HRESULT CApplication::PostCommand(std::uint32_t code) {
    // An allocation failure posts a null command, which the window procedure ignores.
    std::unique_ptr<CCommand> command(new (std::nothrow) CCommand);
    if (command)
        command->code = code;
    return PostCommand(std::move(command));
}

HRESULT CApplication::PostWindowMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    if (m_mainWindow.load() == NO_WINDOW)
        return E_FAIL;
    return PostMessageTo(MAIN_WINDOW, message, wParam, lParam);
}

// Works at once through WindowProc, so the window is gone on return, while Run ends later, when it
// reads the quit. A second call does nothing.
HRESULT CApplication::CloseMainWindow() {
    if (m_mainWindow.load() == NO_WINDOW)
        return S_OK;
    (void)WindowProc(WM_CLOSE, 0, 0);
    return S_OK;
}

HRESULT CApplication::TakeFocus() {
    CControl* old = m_focus;
    // Cleared before the control is told, so a handler that changes the focus again does not
    // notify the same control twice.
    m_focus = nullptr;
    return old ? old->OnKillFocus() : S_OK;
}

// If the old control's OnKillFocus fails, the new one is not installed and no control has the
// focus. Setting the control that already has it also sends it OnKillFocus first.
HRESULT CApplication::SetFocusControl(CControl* control) {
    const HRESULT hr = TakeFocus();
    if (Failed(hr))
        return hr;
    m_focus = control;
    return S_OK;
}

HRESULT CApplication::SetModalControl(CControl* control) {
    // Set before the focus moves, so the control is modal even when the focus change fails.
    m_capture = control;
    return SetFocusControl(control);
}

// Success is reported as S_FALSE here but as S_OK by ClearModalControl, so callers must not treat
// the two results alike.
HRESULT CApplication::KillFocusControl() {
    const HRESULT hr = TakeFocus();
    return Failed(hr) ? hr : S_FALSE;
}

HRESULT CApplication::ClearModalControl() {
    m_capture = nullptr;
    const HRESULT hr = TakeFocus();
    return Failed(hr) ? hr : S_OK;
}
