#pragma once

#include "ui/CControl.h"
#include "ui/CHandlerMap.h"
#include "ui/IInputSink.h"

#include <cstdint>

// The base of every interactive control: a tag chosen by the owner and the
// handler map through which the widget reports its events.
class CWidget : public CControl, public IInputSink {
public:
    // Each of these overrides the operation of both bases; the default is the
    // control base's routing to the children.
    HRESULT OnLButtonDown(std::int32_t x, std::int32_t y) override;
    HRESULT OnLButtonUp(std::int32_t x, std::int32_t y) override;
    HRESULT OnLButtonDblClk(std::int32_t x, std::int32_t y) override;
    HRESULT OnMouseMove(std::int32_t x, std::int32_t y) override;
    HRESULT OnChar(std::uint32_t character) override;
    HRESULT OnKey(std::uint32_t keyCode) override;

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
