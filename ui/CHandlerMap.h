#pragma once

#include "platform/Status.h"

#include <cstdint>
#include <cstring>
#include <vector>

class CWidget;

// Event codes that widgets fire.
enum EventCode : std::uint32_t {
    EVT_CLICKED = 0x1000, // a button clicked, a check box toggled
};

// How a widget reports events to its owner: one handler per event code, called
// as handler(target, sender). A handler is a plain function or a member
// function of the target:
//   button.SetHandler(EVT_CLICKED, this, &CMenuModule::OnNewGame);
// where OnNewGame is HRESULT CMenuModule::OnNewGame(CWidget* sender).
class CHandlerMap {
public:
    using Handler = HRESULT (*)(void* target, CWidget* sender);

    // E_INVALIDARG for a null target or handler; a code already present gets
    // the new handler.
    HRESULT SetHandler(std::uint32_t code, void* target, Handler handler);
    template <class T> HRESULT SetHandler(std::uint32_t code, T* target, HRESULT (T::*method)(CWidget*)) {
        static_assert(sizeof(method) <= sizeof(Entry::method), "member function pointer too large");
        if (!target || !method)
            return E_INVALIDARG;
        Entry e;
        e.target = target;
        std::memcpy(e.method, &method, sizeof(method));
        e.invoke = [](const Entry& self, CWidget* sender) {
            HRESULT (T::*m)(CWidget*) = nullptr;
            std::memcpy(&m, self.method, sizeof(m));
            return (static_cast<T*>(self.target)->*m)(sender);
        };
        return Store(code, e);
    }

    // S_FALSE when no handler has the code; otherwise the handler's failure or S_OK.
    HRESULT Fire(std::uint32_t code, CWidget* sender) const;
    std::size_t GetCount() const { return m_codes.size(); }

private:
    struct Entry {
        void* target = nullptr;
        HRESULT (*invoke)(const Entry& self, CWidget* sender) = nullptr;
        Handler function = nullptr;
        alignas(void*) unsigned char method[2 * sizeof(void*)] = {};
    };

    HRESULT Store(std::uint32_t code, const Entry& entry);

    // Kept at equal length.
    std::vector<std::uint32_t> m_codes;
    std::vector<Entry> m_entries;
};
