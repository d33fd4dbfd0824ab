#include "app/ModuleFactory.h"

#include "app/CCommand.h"

#include <new>

// Each screen joins this table when it is built.

ModuleFactory FindModuleFactory(std::uint32_t id) {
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
