/*
 * Finds the handler for an event code and calls it. SetHandler builds an Entry and passes it to
 * Store, which replaces or appends; Fire looks the code up and calls the entry through its invoke
 * function.
 */
#include "ui/CHandlerMap.h"

#include <algorithm>
#include <new>

HRESULT CHandlerMap::SetHandler(std::uint32_t code, void* target, Handler handler) {
    if (!target || !handler)
        return E_INVALIDARG;
    Entry e;
    e.target = target;
    e.function = handler;
    e.invoke = [](const Entry& self, CWidget* sender) { return self.function(self.target, sender); };
    return Store(code, e);
}

HRESULT CHandlerMap::Store(std::uint32_t code, const Entry& entry) {
    const auto it = std::find(m_codes.begin(), m_codes.end(), code);
    if (it != m_codes.end()) {
        m_entries[static_cast<std::size_t>(it - m_codes.begin())] = entry;
        return S_OK;
    }
    try {
        m_codes.push_back(code);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    try {
        m_entries.push_back(entry);
    } catch (const std::bad_alloc&) {
        // Undoes the first push, so that an index found in m_codes stays valid in m_entries.
        m_codes.pop_back();
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CHandlerMap::Fire(std::uint32_t code, CWidget* sender) const {
    const auto it = std::find(m_codes.begin(), m_codes.end(), code);
    if (it == m_codes.end())
        return S_FALSE;
    // A copy: the handler may set handlers on this very map.
    const Entry e = m_entries[static_cast<std::size_t>(it - m_codes.begin())];
    const HRESULT hr = e.invoke(e, sender);
    // A handler's S_FALSE becomes S_OK, which leaves S_FALSE to mean that no handler was found.
    return Failed(hr) ? hr : S_OK;
}
