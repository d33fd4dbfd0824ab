#include "BenchSupport.h"

#include "app/CGameApp.h"
#include "app/ModuleFactory.h"
#include "platform/DeviceProfile.h"
#include "platform/Folders.h"
#include "platform/headless/CHeadlessScreen.h"
#include "ui/CControl.h"
#include "ui/CModule.h"

#include <memory>

// Repaints through the real program: the application with the shipped data on
// the 480 x 640 screen at 192 dpi, its module and control tree, the display
// (32-bit output) and the in-memory screen. A full repaint draws every control
// again, composes and converts the whole screen and presents it.

namespace {

using bench::Ok;

class CRunningProgram {
public:
    // Loads what the start loads and shows the screen `module`.
    HRESULT Start(std::uint32_t module) {
        SetDeviceProfile(DeviceProfile{});
        SetAppDirectory(bench::ProgramFolder());
        bench::UseScratchHome();
        HRESULT hr = app.CreateMainWindow({}, &screen);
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

    // Every control of the screen drawn again, then the frame.
    HRESULT FullRepaint() {
        HRESULT hr = InvalidateTree(app.GetCurrentModule());
        app.PumpReadyMessages();
        // A repaint that presents nothing measured nothing.
        if (screen.TakeCopiedRects().empty())
            return E_FAIL;
        return hr;
    }

    CHeadlessScreen screen;
    CGameApp app;

private:
    static HRESULT InvalidateTree(CControl* control) {
        HRESULT hr = control->Invalidate();
        for (CControl* child : control->GetChildren())
            hr = FirstFailure(hr, InvalidateTree(child));
        return hr;
    }
};

void BM_RepaintMenu(benchmark::State& state) {
    CRunningProgram program;
    if (!Ok(state, program.Start(MODULE_MENU)))
        return;
    for (auto _ : state) {
        if (!Ok(state, program.FullRepaint()))
            break;
    }
}
BENCHMARK(BM_RepaintMenu)->Unit(benchmark::kMicrosecond);

} // namespace
