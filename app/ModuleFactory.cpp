#include "app/ModuleFactory.h"

#include "app/CCommand.h"

#include <map>
#include <new>

namespace {

// Each screen joins this table when it is built.
ModuleFactory BuiltIn(std::uint32_t id) {
    struct Entry {
        std::uint32_t id;
        ModuleFactory factory;
    };
    static const Entry table[] = {
        {0, nullptr},
    };
    for (const Entry& e : table) {
        if (e.id == id && e.factory)
            return e.factory;
    }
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
    const ModuleFactory previous = FindModuleFactory(id);
    if (factory)
        Replaced()[id] = factory;
    else
        Replaced().erase(id);
    return previous;
}
