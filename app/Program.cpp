#include "app/Program.h"

#include "app/CGameApp.h"
#include "platform/CInstanceLock.h"
#include "platform/COptions.h"
#include "platform/CSignalWatch.h"
#include "platform/Folders.h"
#include "platform/Trace.h"
#include "platform/headless/CHeadlessScreen.h"
#include "platform/headless/CScriptDriver.h"
#include "platform/headless/CWaveRecorder.h"
#include "screens/CScreenModule.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <optional>
#include <sys/utsname.h>

namespace {

constexpr const char* PROGRAM = "jadewick";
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
// would write over each other's files. The retries sleep on the run's clock.
HRESULT CheckSingleInstance(CInstanceLock& lock, CClock& clock, bool& raised) {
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
            clock.Sleep(INSTANCE_RETRY_MS);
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

// The command line, the trace and the script: an exit status when the run ends here.
std::optional<int> ReadCommandLine(int argc, const char* const* argv, ProgramOptions& options,
                                   CScriptDriver& script) {
    std::string error;
    if (Failed(ParseOptions(argc, argv, options, error))) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", PROGRAM, error.c_str(),
                     PROGRAM);
        return EXIT_USAGE;
    }
    if (options.help) {
        std::fputs(OptionsHelpText(PROGRAM).c_str(), stdout);
        return EXIT_OK;
    }
    if (options.version) {
        std::printf("Jadewick CE %s\n", JW_VERSION_TEXT);
        return EXIT_OK;
    }
    if (!options.trace.empty() && !trace::EnableFile(options.trace)) {
        std::fprintf(stderr, "%s: cannot write the trace file %s\n", PROGRAM, options.trace.c_str());
        return EXIT_USAGE;
    }
    // Smaller than the screens' design the menu and the options would run off
    // the edge: refused with the size that works.
    const DeviceProfile& device = options.device;
    std::int32_t frameW = 0, frameH = 0;
    CScreenModule::DesignFrameSize(device.dpiX, device.dpiY, frameW, frameH);
    if (std::min(device.width, device.height) < std::min(frameW, frameH) ||
        std::max(device.width, device.height) < std::max(frameW, frameH)) {
        std::fprintf(stderr,
                     "%s: the device screen %dx%d is too small at %d dpi: the smallest that works is %dx%d "
                     "(or %dx%d)\n",
                     PROGRAM, device.width, device.height, device.dpiX, frameW, frameH, frameH, frameW);
        return EXIT_USAGE;
    }
    if (!options.script.empty() && Failed(script.Open(options.script, error))) {
        std::fprintf(stderr, "%s: script %s\n", PROGRAM, error.c_str());
        return EXIT_USAGE;
    }
    return std::nullopt;
}

// The screen and the wave player of the run: in memory with the recorder
// (headless), or the backend's window and sound. False when no window can be opened.
bool OpenBackend(const ProgramOptions& options, const WindowBackend& backend, const CString& programFolder,
                 std::unique_ptr<IScreen>& screen, CHeadlessScreen*& headless,
                 std::unique_ptr<CWaveRecorder>& recorder, const WavePlayerOps*& sound) {
    if (options.headless) {
        auto inMemory = std::make_unique<CHeadlessScreen>();
        headless = inMemory.get();
        screen = std::move(inMemory);
        recorder = std::make_unique<CWaveRecorder>();
        sound = &recorder->Ops();
        return true;
    }
    CString reason;
    if (!backend.init || !backend.init(options.windowSystem, reason)) {
        std::fprintf(stderr, "%s: cannot open a window: %s; use --headless to run without one\n", PROGRAM,
                     reason.ToUtf8().c_str());
        return false;
    }
    screen = backend.createScreen(options.zoom, programFolder);
    sound = backend.wavePlayer;
    return true;
}

void TraceStart() {
    Trace(u"%s\n", CString(75, u'='));
    Trace(u"Info: %s started. Compiled for version %d\n", u"Jadewick CE", 420);
    Trace(u"Info: Machine name: %s\n", MachineName());
    Trace(u"Info: PIXEL size: %d\n", 2);
}

// The window and the message loop, until the program ends; the status of the run.
HRESULT RunGame(CGameApp& app, const ProgramOptions& options, IScreen* screen, CHeadlessScreen* headless,
                CInstanceLock& lock, CScriptDriver& script, std::atomic<RunStage>& stage) {
    CApplication::StartParams params;
    params.title = u"Jadewick CE";
    params.fullScreen = true;
    params.device = options.device;
    HRESULT hr = app.CreateMainWindow(params, screen);
    if (Failed(hr))
        return hr;
    stage = RunStage::Running;
    if (lock.IsHeld() && Failed(lock.Listen([&app] { (void)app.PostWindowMessage(WM_RAISE_WINDOW, 0, 0); })))
        Trace(u"Warning: RunProgram: another start cannot raise this window\n");
    // A headless run without a script is an empty one: start, settle, close.
    if (!options.script.empty() || options.headless) {
        // What the screen shows: the headless screen keeps what was presented;
        // a window shows the output image once the frame is presented.
        CDisplay* display = app.GetDisplay();
        script.SetShotHandler([display, headless](const CString& path, std::int32_t zoom) {
            if (headless)
                return headless->WritePng(path, zoom);
            return display ? WriteOutputImagePng(display->GetOutputImage(), path,
                                                 display->GetEffectiveRotation(), zoom)
                           : E_FAIL;
        });
        app.GetQueue().SetIdleSource(&script);
    }
    hr = app.Run();
    stage = RunStage::Ended;
    app.GetQueue().SetIdleSource(nullptr);
    return hr;
}

} // namespace

int RunProgram(int argc, const char* const* argv, const WindowBackend& backend) {
    // What the signal handler reaches is made before it, so that it outlives
    // the handler's thread.
    std::atomic<RunStage> stage{RunStage::Starting};
    CScriptDriver script;
    std::unique_ptr<IScreen> screen;
    std::unique_ptr<CWaveRecorder> recorder;
    std::optional<CGameApp> app;
    // First, before any thread: the signals then come only to the watch. Before
    // the window exists there is nothing to save and a signal ends the start;
    // afterwards it closes the window as the desktop does, and the exit path
    // writes the player's files.
    CSignalWatch signals([&stage, &script, &app](int signal) {
        switch (stage.load()) {
        case RunStage::Starting:
            CSignalWatch::EndAsTheSignalWould(signal);
        case RunStage::Running:
            Trace(u"Info: Signal %d: closing the main window\n", signal);
            script.Interrupt();
            (void)app->PostWindowMessage(WM_CLOSE, 0, 0);
            break;
        case RunStage::Ended:
            break;
        }
    });

    ProgramOptions options;
    if (const std::optional<int> status = ReadCommandLine(argc, argv, options, script))
        return *status;
    const CString programFolder =
        options.appDir.empty() ? FindProgramFolder() : WithSlash(CString::FromUtf8(options.appDir));
    CHeadlessScreen* headless = nullptr;
    const WavePlayerOps* sound = nullptr;
    if (!OpenBackend(options, backend, programFolder, screen, headless, recorder, sound))
        return EXIT_START_FAILED;
    const MessageBoxHandler messageBox = options.headless ? nullptr : backend.messageBox;

    // The entry sequence.
    TraceStart();
    app.emplace(CGameApp::Setup{programFolder, sound, messageBox});
    if (options.headless)
        app->GetQueue().Clock().UseVirtual(true);
    if (options.seed)
        app->GetBoard().Random().Seed(*options.seed);

    CInstanceLock lock;
    bool raised = false;
    HRESULT hr = CheckSingleInstance(lock, app->GetQueue().Clock(), raised);
    if (hr != S_OK) {
        if (Failed(hr))
            std::fprintf(stderr, "%s: cannot make the instance lock %s\n", PROGRAM,
                         lock.GetLockPath().ToUtf8().c_str());
        else if (!raised)
            ShowMessageBox(messageBox,
                           u"Jadewick CE is already running, but its window could not be brought forward.",
                           u"Jadewick CE", MB_ICONWARNING);
        return ExitStatusFor(hr);
    }

    app->SetSignalWatch(&signals);
    hr = RunGame(*app, options, screen.get(), headless, lock, script, stage);
    app->SetSignalWatch(nullptr);
    lock.StopListening();
    app->DetachScreen();
    screen.reset();

    // A failed save at exit (STG_E_WRITEFAULT) has been reported by name.
    if (hr == E_OUTOFMEMORY)
        ShowMessageBox(messageBox, u"Error! Out of memory", u"Error", MB_OK);
    else if (hr == E_FAIL)
        ShowMessageBox(messageBox, u"Unexpected error!", u"Error", MB_OK);
    if (Succeeded(hr) && script.HadError())
        return EXIT_USAGE;
    return ExitStatusFor(Failed(hr) ? hr : S_OK);
}
