/*
 * Sends each stylus event through one loop over the children, using a pointer to the matching
 * CControl method, so a child's override runs.
 */
#include "ui/CPanel.h"

HRESULT CPanel::Broadcast(StylusOperation operation, std::int32_t x, std::int32_t y) {
    const auto& children = GetChildren();
    for (std::size_t i = 0; i < children.size(); ++i) {
        const HRESULT hr = (children[i]->*operation)(x, y);
        // S_FALSE from a child does not end the loop; a failure does, and the later children miss
        // the event.
        if (Failed(hr))
            return hr;
    }
    return S_OK;
}

HRESULT CPanel::OnLButtonDown(std::int32_t x, std::int32_t y) {
    return Broadcast(&CControl::OnLButtonDown, x, y);
}
HRESULT CPanel::OnLButtonUp(std::int32_t x, std::int32_t y) {
    return Broadcast(&CControl::OnLButtonUp, x, y);
}
HRESULT CPanel::OnLButtonDblClk(std::int32_t x, std::int32_t y) {
    return Broadcast(&CControl::OnLButtonDblClk, x, y);
}
HRESULT CPanel::OnMouseMove(std::int32_t x, std::int32_t y) {
    return Broadcast(&CControl::OnMouseMove, x, y);
}
