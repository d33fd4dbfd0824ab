#pragma once

#include "ui/CControl.h"
#include "ui/CHandlerMap.h"

#include <cstdint>

// The base of every interactive control: a tag chosen by the owner and the
// handler map through which the widget reports its events.
class CWidget : public CControl {
public:
    // S_OK when the visible flag is set, S_FALSE otherwise.
    virtual HRESULT IsVisible();

    HRESULT SetHandler(std::uint32_t code, void* target, CHandlerMap::Handler handler) {
        return m_handlers.SetHandler(code, target, handler);
    }
    template <class T> HRESULT SetHandler(std::uint32_t code, T* target, HRESULT (T::*method)(CWidget*)) {
        return m_handlers.SetHandler(code, target, method);
    }
    // Calls the handler of the code with this widget as the sender.
    HRESULT Fire(std::uint32_t code) { return m_handlers.Fire(code, this); }

    std::uint32_t GetId() const { return m_id; }
    void SetId(std::uint32_t id) { m_id = id; }

private:
    std::uint32_t m_id = 0;
    CHandlerMap m_handlers;
};
