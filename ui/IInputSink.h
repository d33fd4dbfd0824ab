#pragma once

#include "platform/Status.h"

#include <cstdint>

// The input operations of an interactive control. Widgets override them once
// for both this interface and the control base; routing goes through the
// control base only.
class IInputSink {
public:
    virtual ~IInputSink() = default;
    virtual HRESULT OnLButtonDown(std::int32_t, std::int32_t) { return S_OK; }
    virtual HRESULT OnLButtonUp(std::int32_t, std::int32_t) { return S_OK; }
    virtual HRESULT OnLButtonDblClk(std::int32_t, std::int32_t) { return S_OK; }
    virtual HRESULT OnMouseMove(std::int32_t, std::int32_t) { return S_OK; }
    virtual HRESULT OnChar(std::uint32_t) { return S_OK; }
    virtual HRESULT OnKey(std::uint32_t) { return S_OK; }
};
