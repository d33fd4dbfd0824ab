/*
 * Maps a module id to the function that builds its screen. A lookup tries the replacements first
 * and then the fixed table, so a replacement hides the built-in entry without changing it. The
 * factories take no arguments, so each finds the running application when called and hands its
 * services to the new screen.
 */
#include "app/ModuleFactory.h"

#include "app/CGameApp.h"
#include "screens/CGameModule.h"
#include "screens/CHelpModule.h"
#include "screens/CIntroModule.h"
#include "screens/CMenuModule.h"
#include "screens/COptionsModule.h"
#include "screens/CReplayModule.h"
#include "screens/CScoresModule.h"
#include "ui/CCommand.h"

#include <map>
#include <new>

namespace {

// Posts to whichever application is running when the button is tapped.
class CAppCommandSink final : public ICommandSink {
public:
    HRESULT PostCommand(std::uint32_t code) override {
        CApplication* app = CApplication::GetApp();
        // Without an application the command is dropped and still counts as success.
        return app ? app->PostCommand(code) : S_OK;
    }
};

// The application's own services; commands go through its message queue.
ScreenContext ContextOf(CGameApp& app) {
    // Static, because the context can only refer to this abstract sink and outlives the call.
    static CAppCommandSink commands;
    return {app.GetGraphics(), app.GetLanguage(), app.GetSound(),    app.GetBoard(),   commands,
            app.GetSettings(), app.GetLayouts(),  app.GetTileSets(), app.GetDisplay(), app.GetHandover()};
}

// A screen with the running application's services; null without one.
template <class Screen> CModule* NewScreen() {
    CGameApp* app = CGameApp::GetGameApp();
    // Null also stands for a failed allocation; CGameApp::CreateModule reports both as
    // E_OUTOFMEMORY.
    return app ? new (std::nothrow) Screen(ContextOf(*app)) : nullptr;
}

// Each screen joins this table when it is built.
ModuleFactory BuiltIn(std::uint32_t id) {
    struct Entry {
        std::uint32_t id;
        ModuleFactory factory;
    };
    static const Entry table[] = {
        {MODULE_INTRO, NewScreen<CIntroModule>},   {MODULE_MENU, NewScreen<CMenuModule>},
        {MODULE_GAME, NewScreen<CGameModule>},     {MODULE_OPTIONS, NewScreen<COptionsModule>},
        {MODULE_SCORES, NewScreen<CScoresModule>}, {MODULE_HELP, NewScreen<CHelpModule>},
        {MODULE_REPLAY, NewScreen<CReplayModule>},
    };
    for (const Entry& e : table) {
        if (e.id == id && e.factory)
            return e.factory;
    }
    // CreateModule turns this null into E_NOTIMPL.
    return nullptr;
}

std::map<std::uint32_t, ModuleFactory>& Replaced() {
    static std::map<std::uint32_t, ModuleFactory> replaced;
    return replaced;
}

} // namespace

ModuleFactory FindModuleFactory(std::uint32_t id) {
    const auto it = Replaced().find(id);
    return it != Replaced().end() ? it->second : BuiltIn(id);
}

ModuleFactory ReplaceModuleFactory(std::uint32_t id, ModuleFactory factory) {
    // Looked up before the map changes. Passing the result back later restores the behaviour,
    // though a built-in factory then stays in the map as a replacement; null removes the entry.
    const ModuleFactory previous = FindModuleFactory(id);
    if (factory)
        Replaced()[id] = factory;
    else
        Replaced().erase(id);
    return previous;
}
