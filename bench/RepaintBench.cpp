#include "BenchSupport.h"

#include "app/CGameApp.h"
#include "app/ModuleFactory.h"
#include "game/GridRules.h"
#include "platform/DeviceProfile.h"
#include "platform/Messages.h"
#include "platform/headless/CHeadlessScreen.h"
#include "platform/sdl/CSdlScreen.h"
#include "screens/CGameModule.h"
#include "ui/CControl.h"
#include "ui/CModule.h"

#include <cstdlib>
#include <memory>
#include <utility>

// Repaints through the real program: the application with the shipped data on
// the 480 x 640 screen at 192 dpi, its module and control tree, the display
// (32-bit output) and the window's screen at zoom 1 (SDL's offscreen driver:
// the picture drawn into the window's pixels, without a window system to send
// it to). A full repaint draws every control again, composes and converts the
// whole screen and presents it. Without SDL's video the in-memory screen
// stands in (the benchmark's label says so).

namespace {

using bench::Ok;

// The screen that the frames present to, counting what they copy.
class CCountingScreen : public IScreen {
public:
    explicit CCountingScreen(std::unique_ptr<IScreen> screen) : m_screen(std::move(screen)) {}
    HRESULT Open(const CString& title, std::int32_t width, std::int32_t height,
                 CMessageQueue& queue) override {
        return m_screen->Open(title, width, height, queue);
    }
    void Show() override { m_screen->Show(); }
    void Close() override { m_screen->Close(); }
    void SetRotation(std::int32_t effectiveRotation) override { m_screen->SetRotation(effectiveRotation); }
    bool CopyRect(const OutputImage& image, const Rect& rect) override {
        ++m_copied;
        return m_screen->CopyRect(image, rect);
    }
    void Flip() override { m_screen->Flip(); }
    void Raise() override {}
    IEventPump* GetEventPump() override { return nullptr; }
    // The rectangles copied since the last call.
    int TakeCopied() { return std::exchange(m_copied, 0); }

private:
    std::unique_ptr<IScreen> m_screen;
    int m_copied = 0;
};

// The window's screen when SDL's offscreen video starts, else the in-memory one.
std::unique_ptr<IScreen> FrameScreen(bool& window) {
    bench::UseScratchHome(); // before SDL's start, which makes a cache folder
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    CString reason;
    window = CSdlScreen::InitVideo(reason);
    if (window)
        return std::make_unique<CSdlScreen>(CWindowScreen::Setup{1, bench::ProgramFolder(), nullptr});
    return std::make_unique<CHeadlessScreen>();
}

class CRunningProgram {
public:
    // Loads what the start loads and shows the screen `module`.
    HRESULT Start(std::uint32_t module) {
        bench::UseScratchHome();
        HRESULT hr = app.CreateMainWindow({}, &screen);
        screen.Show();
        if (Succeeded(hr))
            hr = app.ApplyFullScreen(); // the window's size makes the display
        if (Succeeded(hr))
            hr = app.LoadData();
        if (Succeeded(hr))
            hr = app.SwitchModule(module);
        app.PumpReadyMessages();
        return Succeeded(hr) && app.GetCurrentModule() ? S_OK : E_FAIL;
    }
    ~CRunningProgram() {
        app.WaitForLoading();
        app.DetachScreen();
    }

    // A new game of a fixed deal on the layout of the settings (the built-in
    // one), shown on the game screen.
    HRESULT StartMenu() { return Start(MODULE_MENU); }
    HRESULT StartGame() {
        HRESULT hr = StartMenu();
        app.GetBoard().Random().Seed(7);
        if (Succeeded(hr))
            hr = app.StartNewGameFromSettings();
        app.PumpReadyMessages();
        return Succeeded(hr) && Game() ? S_OK : E_FAIL;
    }
    CGameModule* Game() const { return dynamic_cast<CGameModule*>(app.GetCurrentModule()); }

    // Every control of the screen drawn again, then the frame. The screen
    // counts as shown again, so that it draws all of itself, not only what
    // changed.
    HRESULT FullRepaint() {
        CModule* module = app.GetCurrentModule();
        HRESULT hr = module->OnShow(true);
        hr = FirstFailure(hr, InvalidateTree(module));
        app.PumpReadyMessages();
        return Presented(hr);
    }

    // A tap as the window delivers it, each message followed by its frame.
    HRESULT Tap(std::int32_t x, std::int32_t y) {
        for (const std::uint32_t message : {WM_LBUTTONDOWN, WM_LBUTTONUP}) {
            app.WindowProc(message, 0, MakePointParam(x, y));
            app.PumpReadyMessages();
        }
        return Presented(S_OK);
    }

    bool window = false;
    CCountingScreen screen{FrameScreen(window)};
    CGameApp app{CGameApp::Setup{bench::ProgramFolder()}};

private:
    // A repaint that presents nothing measured nothing.
    HRESULT Presented(HRESULT hr) { return screen.TakeCopied() == 0 ? E_FAIL : hr; }

    static HRESULT InvalidateTree(CControl* control) {
        HRESULT hr = control->Invalidate();
        for (CControl* child : control->GetChildren())
            hr = FirstFailure(hr, InvalidateTree(child));
        return hr;
    }
};

// Full repaints of the screen that start leaves up.
void FullRepaints(benchmark::State& state, HRESULT (CRunningProgram::*start)()) {
    CRunningProgram program;
    if (!Ok(state, (program.*start)()))
        return;
    state.SetLabel(program.window ? "window" : "in memory");
    for (auto _ : state) {
        if (!Ok(state, program.FullRepaint()))
            break;
    }
}

void BM_RepaintMenu(benchmark::State& state) {
    FullRepaints(state, &CRunningProgram::StartMenu);
}
BENCHMARK(BM_RepaintMenu)->Unit(benchmark::kMicrosecond);

// The game screen of a fresh deal: 144 tiles with their shadows (the default
// settings), the bar and the status line.
void BM_RepaintGame(benchmark::State& state) {
    FullRepaints(state, &CRunningProgram::StartGame);
}
BENCHMARK(BM_RepaintGame)->Unit(benchmark::kMicrosecond);

// A tap on a free tile that selects it: the press with the tap animation, the
// release with the tile, the status line and the animation taken away, each
// with its frame. Untimed, a second tap unselects the tile again.
void BM_RepaintAfterSelect(benchmark::State& state) {
    CRunningProgram program;
    if (!Ok(state, program.StartGame()))
        return;
    const CGameModule& game = *program.Game();
    const CBoard& board = program.app.GetBoard();
    // The topmost free tile at the middle of its face.
    TilePos tile = TilePos::None();
    std::int32_t x = 0, y = 0;
    for (int z = GRID_LAYERS - 1; z >= 0 && !tile.IsValid(); --z) {
        for (int i = 0; i < GRID_WIDTH * GRID_HEIGHT && !tile.IsValid(); ++i) {
            const TilePos p = TilePos::At(i % GRID_WIDTH, i / GRID_WIDTH, z);
            const Rect face = game.Geometry().FaceRect(p);
            x = (face.left + face.right) / 2;
            y = (face.top + face.bottom) / 2;
            if (board.Grid().At(p).IsPresent() && IsTileFree(board.Grid(), p) &&
                game.Geometry().HitTest(board.Grid(), x, y) == p)
                tile = p;
        }
    }
    if (!tile.IsValid())
        return state.SkipWithError("no free tile");
    state.SetLabel(program.window ? "window" : "in memory");
    for (auto _ : state) {
        if (!Ok(state, program.Tap(x, y)))
            break;
        state.PauseTiming();
        const bool selected = board.Grid().At(tile).IsSelected();
        const HRESULT hr = program.Tap(x, y);
        state.ResumeTiming();
        if (!selected)
            return state.SkipWithError("the tap did not select the tile");
        if (!Ok(state, hr))
            break;
    }
}
BENCHMARK(BM_RepaintAfterSelect)->Unit(benchmark::kMicrosecond);

} // namespace
