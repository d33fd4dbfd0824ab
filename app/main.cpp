#include "app/Program.h"
#include "platform/sdl/CSdlScreen.h"
#include "platform/sdl/SdlWavePlayer.h"
#include "platform/sdl/X11Startup.h"

int main(int argc, char** argv) {
    WindowBackend sdl;
    sdl.init = [](CString& reason) { return CSdlScreen::InitVideo(reason); };
    sdl.createScreen = [](std::int32_t zoom) -> std::unique_ptr<IScreen> {
        return std::make_unique<CSdlScreen>(zoom);
    };
    sdl.messageBox = &CSdlScreen::ShowBox;
    sdl.wavePlayer = &SdlWavePlayer();
    const int status = RunProgram(argc, argv, sdl);
    // A launch that no window of this start ended (another instance runs).
    x11::EndStartup();
    CSdlScreen::Shutdown();
    return status;
}
