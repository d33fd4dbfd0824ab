/*
 * Hands out, under an unmangled exported name, one static table of the SDL entry points; the
 * screen it creates comes from a bare new, so the caller owns it.
 */
#include "platform/SdlBackend.h"
#include "platform/sdl/CSdlScreen.h"
#include "platform/sdl/SdlWavePlayer.h"
#include "platform/sdl/X11Startup.h"

namespace {

IScreen* CreateScreen(std::int32_t zoom) {
    return new CSdlScreen(zoom);
}

} // namespace

extern "C" __attribute__((visibility("default"))) const SdlBackendModule* jw_sdl_backend() {
    static const SdlBackendModule MODULE{&CSdlScreen::InitVideo, CreateScreen,    &CSdlScreen::ShowBox,
                                         &SdlWavePlayer(),       x11::EndStartup, &CSdlScreen::Shutdown};
    return &MODULE;
}
