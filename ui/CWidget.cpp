/*
 * Reports the visible flag as a status: S_FALSE, a success code, means hidden.
 */
#include "ui/CWidget.h"

HRESULT CWidget::IsVisible() {
    return IsVisibleFlag() ? S_OK : S_FALSE;
}
