#include "platform/SdlBackend.h"
#include "platform/sdl/CSdlScreen.h"
#include "platform/sdl/CSdlWavePlayer.h"
#include "platform/sdl/X11Startup.h"

namespace {

IScreen* CreateScreen(const CWindowScreen::Setup& setup) {
    return new CSdlScreen(setup);
}

} // namespace

extern "C" __attribute__((visibility("default"))) const SdlBackendModule* jw_sdl_backend() {
    // The module's one audio device, for as long as the module is loaded.
    static CSdlWavePlayer sound;
    static const SdlBackendModule MODULE{&CSdlScreen::InitVideo, CreateScreen,    &CSdlScreen::ShowBox,
                                         &sound.Ops(),           x11::EndStartup, &CSdlScreen::Shutdown};
    return &MODULE;
}
