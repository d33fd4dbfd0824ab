#include "app/Program.h"
#include "platform/sdl/CSdlScreen.h"
#include "platform/sdl/CSdlWavePlayer.h"
#include "platform/sdl/X11Startup.h"

int main(int argc, char** argv) {
    WindowBackend sdl;
    sdl.init = [](CString& reason) { return CSdlScreen::InitVideo(reason); };
    sdl.createScreen = [](std::int32_t zoom, const CString& programFolder) -> std::unique_ptr<IScreen> {
        return std::make_unique<CSdlScreen>(zoom, programFolder);
    };
    sdl.messageBox = &CSdlScreen::ShowBox;
    sdl.createWavePlayer = []() -> std::unique_ptr<IWavePlayer> {
        return std::make_unique<CSdlWavePlayer>();
    };
    const int status = RunProgram(argc, argv, sdl);
    // A launch that no window of this start ended (another instance runs).
    x11::EndStartup();
    CSdlScreen::Shutdown();
    return status;
}
