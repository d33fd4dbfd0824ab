#include "screens/ScreenContext.h"

#include "app/CGameApp.h"

namespace {

// Posts to whichever application is running when the button is tapped.
class CAppCommandSink final : public ICommandSink {
public:
    HRESULT PostCommand(std::uint32_t code) override {
        CApplication* app = CApplication::GetApp();
        return app ? app->PostCommand(code) : S_OK;
    }
};

} // namespace

ScreenContext ScreenContext::FromApp(CGameApp& app) {
    static CAppCommandSink commands;
    return {app.GetGraphics(), app.GetLanguage(), app.GetSound(),
            app.GetBoard(),    commands,          app.GetSettings()};
}
