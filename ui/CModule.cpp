/*
 * Default hooks of a screen, each reporting success without doing anything.
 */
#include "ui/CModule.h"

HRESULT CModule::OnCreate() {
    return S_OK;
}

HRESULT CModule::OnDestroy() {
    return S_OK;
}

HRESULT CModule::OnCommand(CCommand*) {
    return S_OK;
}

HRESULT CModule::OnActivateApp(bool) {
    return S_OK;
}
