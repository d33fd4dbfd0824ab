#include "ui/CWidget.h"

HRESULT CWidget::OnLButtonDown(std::int32_t x, std::int32_t y) {
    return CControl::OnLButtonDown(x, y);
}
HRESULT CWidget::OnLButtonUp(std::int32_t x, std::int32_t y) {
    return CControl::OnLButtonUp(x, y);
}
HRESULT CWidget::OnLButtonDblClk(std::int32_t x, std::int32_t y) {
    return CControl::OnLButtonDblClk(x, y);
}
HRESULT CWidget::OnMouseMove(std::int32_t x, std::int32_t y) {
    return CControl::OnMouseMove(x, y);
}
HRESULT CWidget::OnChar(std::uint32_t character) {
    return CControl::OnChar(character);
}
HRESULT CWidget::OnKey(std::uint32_t keyCode) {
    return CControl::OnKey(keyCode);
}

HRESULT CWidget::IsVisible() {
    return IsVisibleFlag() ? S_OK : S_FALSE;
}
