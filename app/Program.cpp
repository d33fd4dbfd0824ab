#include "app/Program.h"

#include "app/CGameApp.h"
#include "game/CRandom.h"
#include "platform/CInstanceLock.h"
#include "platform/CMessageQueue.h"
#include "platform/COptions.h"
#include "platform/CSignalWatch.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/Trace.h"
#include "platform/headless/CHeadlessScreen.h"
#include "platform/headless/CScriptDriver.h"
#include "platform/headless/WaveRecorder.h"
#include "screens/CScreenModule.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <sys/utsname.h>

namespace {

constexpr int INSTANCE_TRIES = 25;
constexpr std::uint32_t INSTANCE_RETRY_MS = 100;
// How long a start waits, in all, for a running instance that takes its raise
// requests but does not answer (stopped, or hung), before it gives up.
constexpr std::int64_t UNANSWERED_BUDGET_MS = 1000;

CString MachineName() {
    utsname u{};
    if (uname(&u) != 0)
        return u"unknown";
    return CString::FromUtf8(std::string(u.sysname) + " " + u.release + " " + u.machine);
}

std::int64_t RealMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// S_OK: this is the only instance. S_FALSE: another one runs; raised tells
// whether its window came forward. The lock alone decides: two instances
// would write over each other's files.
HRESULT CheckSingleInstance(CInstanceLock& lock, bool& raised) {
    raised = false;
    std::int64_t unanswered = 0;
    for (int attempt = 1; attempt <= INSTANCE_TRIES; ++attempt) {
        const HRESULT hr = lock.TryAcquire();
        if (Failed(hr))
            return hr;
        if (hr == S_OK)
            return S_OK;
        const std::int64_t left = UNANSWERED_BUDGET_MS - unanswered;
        if (left <= 0)
            break;
        const std::int64_t asked = RealMs();
        const CInstanceLock::RaiseResult raise = lock.RequestRaise(
            static_cast<int>(std::min<std::int64_t>(left, CInstanceLock::REPLY_TIMEOUT_MS)));
        if (raise == CInstanceLock::RaiseResult::Raised) {
            raised = true;
            return S_FALSE;
        }
        Trace(u"Info: Another instance runs without a window it could raise (attempt %d)\n", attempt);
        if (raise == CInstanceLock::RaiseResult::NoWindow)
            SleepMs(INSTANCE_RETRY_MS);
        else
            unanswered += RealMs() - asked;
    }
    Trace(u"Info: Another instance holds the lock; this start ends\n");
    return S_FALSE;
}

// What a signal does at each stage of the run.
enum class RunStage { Starting, Running, Ended };

int ExitStatusFor(HRESULT hr) {
    if (hr == S_OK)
        return EXIT_OK;
    if (hr == S_FALSE)
        return EXIT_ANOTHER_INSTANCE;
    return Failed(hr) ? EXIT_START_FAILED : EXIT_OK;
}

} // namespace

int RunProgram(int argc, const char* const* argv, const WindowBackend& backend) {
    const std::string program = "jadewick";
    // First, before any thread: the signals then come only to the watch. Before
    // the window exists there is nothing to save and a signal ends the start;
    // afterwards it closes the window as the desktop does, and the exit path
    // writes the player's files.
    std::atomic<RunStage> stage{RunStage::Starting};
    CScriptDriver script;
    CSignalWatch signals([&stage, &script](int signal) {
        switch (stage.load()) {
        case RunStage::Starting:
            CSignalWatch::EndAsTheSignalWould(signal);
        case RunStage::Running:
            Trace(u"Info: Signal %d: closing the main window\n", signal);
            script.Interrupt();
            (void)PostMessageTo(MAIN_WINDOW, WM_CLOSE);
            break;
        case RunStage::Ended:
            break;
        }
    });

    ProgramOptions options;
    std::string error;
    if (Failed(ParseOptions(argc, argv, options, error))) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", program.c_str(),
                     error.c_str(), program.c_str());
        return EXIT_USAGE;
    }
    if (options.help) {
        std::fputs(OptionsHelpText(program).c_str(), stdout);
        return EXIT_OK;
    }
    if (options.version) {
        std::printf("Jadewick CE %s\n", JW_VERSION_TEXT);
        return EXIT_OK;
    }
    if (!options.trace.empty() && !trace::EnableFile(options.trace)) {
        std::fprintf(stderr, "%s: cannot write the trace file %s\n", program.c_str(), options.trace.c_str());
        return EXIT_USAGE;
    }
    if (!options.appDir.empty())
        SetAppDirectory(CString::FromUtf8(options.appDir));
    SetDeviceProfile(options.device);
    // Smaller than the screens' design the menu and the options would run off
    // the edge: refused with the size that works.
    std::int32_t frameW = 0, frameH = 0;
    CScreenModule::DesignFrameSize(options.device.dpiX, options.device.dpiY, frameW, frameH);
    const DeviceProfile& device = options.device;
    if (std::min(device.width, device.height) < std::min(frameW, frameH) ||
        std::max(device.width, device.height) < std::max(frameW, frameH)) {
        std::fprintf(stderr,
                     "%s: the device screen %dx%d is too small at %d dpi: the smallest that works is %dx%d "
                     "(or %dx%d)\n",
                     program.c_str(), device.width, device.height, device.dpiX, frameW, frameH, frameH,
                     frameW);
        return EXIT_USAGE;
    }

    if (!options.script.empty() && Failed(script.Open(options.script, error))) {
        std::fprintf(stderr, "%s: script %s\n", program.c_str(), error.c_str());
        return EXIT_USAGE;
    }

    if (options.seed)
        SeedRandomGenerator(*options.seed);

    std::unique_ptr<IScreen> screen;
    CHeadlessScreen* headless = nullptr;
    if (options.headless) {
        UseVirtualClock(true);
        auto inMemory = std::make_unique<CHeadlessScreen>();
        headless = inMemory.get();
        screen = std::move(inMemory);
        InstallWavePlayer(&wave_recorder::Player());
    } else {
        CString reason;
        if (!backend.init || !backend.init(options.windowSystem, reason)) {
            std::fprintf(stderr, "%s: cannot open a window: %s; use --headless to run without one\n",
                         program.c_str(), reason.ToUtf8().c_str());
            return EXIT_START_FAILED;
        }
        SetMessageBoxHandler(backend.messageBox);
        InstallWavePlayer(backend.wavePlayer);
        screen = backend.createScreen(options.zoom);
    }

    // The entry sequence.
    Trace(u"%s\n", CString(75, u'='));
    Trace(u"Info: %s started. Compiled for version %d\n", u"Jadewick CE", 420);
    Trace(u"Info: Machine name: %s\n", MachineName());
    Trace(u"Info: PIXEL size: %d\n", 2);

    CInstanceLock lock;
    bool raised = false;
    HRESULT hr = CheckSingleInstance(lock, raised);
    if (hr != S_OK) {
        if (Failed(hr))
            std::fprintf(stderr, "%s: cannot make the instance lock %s\n", program.c_str(),
                         lock.GetLockPath().ToUtf8().c_str());
        else if (!raised)
            ShowMessageBox(u"Jadewick CE is already running, but its window could not be brought forward.",
                           u"Jadewick CE", MB_ICONWARNING);
        return ExitStatusFor(hr);
    }

    // The queue is made first, so that it outlives the application object,
    // whose destructor still lets go of its timers and messages.
    CMessageQueue::Instance();
    static CGameApp theApp;
    CApplication::StartParams params;
    params.title = u"Jadewick CE";
    params.fullScreen = true;
    theApp.SetSignalWatch(&signals);
    hr = theApp.CreateMainWindow(params, screen.get());
    if (Succeeded(hr)) {
        stage = RunStage::Running;
        if (lock.IsHeld() && Failed(lock.Listen([] { (void)PostMessageTo(MAIN_WINDOW, WM_RAISE_WINDOW); })))
            Trace(u"Warning: RunProgram: another start cannot raise this window\n");
        // A headless run without a script is an empty one: start, settle, close.
        if (!options.script.empty() || options.headless) {
            // What the screen shows: the headless screen keeps what was presented;
            // a window shows the output image once the frame is presented.
            CDisplay* display = theApp.GetDisplay();
            script.SetShotHandler([display, headless](const CString& path, std::int32_t zoom) {
                if (headless)
                    return headless->WritePng(path, zoom);
                return display ? WriteOutputImagePng(display->GetOutputImage(), path,
                                                     display->GetEffectiveRotation(), zoom)
                               : E_FAIL;
            });
            CMessageQueue::Instance().SetIdleSource(&script);
        }
        hr = theApp.Run();
        stage = RunStage::Ended;
        CMessageQueue::Instance().SetIdleSource(nullptr);
    }
    theApp.SetSignalWatch(nullptr);
    lock.StopListening();
    theApp.DetachScreen();
    screen.reset();
    InstallWavePlayer(nullptr);

    // A failed save at exit (STG_E_WRITEFAULT) has been reported by name.
    if (hr == E_OUTOFMEMORY)
        ShowMessageBox(u"Error! Out of memory", u"Error", MB_OK);
    else if (hr == E_FAIL)
        ShowMessageBox(u"Unexpected error!", u"Error", MB_OK);
    if (Succeeded(hr) && script.HadError())
        return EXIT_USAGE;
    return ExitStatusFor(Failed(hr) ? hr : S_OK);
}
