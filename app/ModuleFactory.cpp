/*
 * Turns a module id into a function that makes that screen, by searching a constant table of
 * instances of one template; nothing is constructed until the caller runs the factory.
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

#include <new>

namespace {

template <class Screen> CModule* NewScreen(CGameApp& app) {
    // nothrow makes a failed allocation of the screen give null; an exception from the constructor
    // would still pass through.
    return new (std::nothrow) Screen(app.MakeScreenContext());
}

} // namespace

// Each screen joins this table when it is built.
ModuleFactory FindModuleFactory(std::uint32_t id) {
    struct Entry {
        std::uint32_t id;
        ModuleFactory factory;
    };
    static constexpr Entry TABLE[] = {
        {MODULE_INTRO, NewScreen<CIntroModule>},   {MODULE_MENU, NewScreen<CMenuModule>},
        {MODULE_GAME, NewScreen<CGameModule>},     {MODULE_OPTIONS, NewScreen<COptionsModule>},
        {MODULE_SCORES, NewScreen<CScoresModule>}, {MODULE_HELP, NewScreen<CHelpModule>},
        {MODULE_REPLAY, NewScreen<CReplayModule>},
    };
    // The first match wins: a repeated id would hide the later entry.
    for (const Entry& e : TABLE) {
        if (e.id == id)
            return e.factory;
    }
    return nullptr;
}
