#pragma once

#include "ui/CWidget.h"

// A container that hands every stylus event to all of its children, with no
// hit test and no look at any flags, and always reports it handled.
class CPanel : public CWidget {
public:
    HRESULT OnLButtonDown(std::int32_t x, std::int32_t y) override;
    HRESULT OnLButtonUp(std::int32_t x, std::int32_t y) override;
    HRESULT OnLButtonDblClk(std::int32_t x, std::int32_t y) override;
    HRESULT OnMouseMove(std::int32_t x, std::int32_t y) override;

private:
    HRESULT Broadcast(StylusOperation operation, std::int32_t x, std::int32_t y);
};
