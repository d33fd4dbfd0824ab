#include "screens/CIntroModule.h"

#include "app/CCommand.h"
#include "gfx/CGraphics.h"
#include "platform/Trace.h"

CIntroModule::CIntroModule(const ScreenContext& context) : CScreenModule(ID, context, PIC_BKG_INTRO) {}

CIntroModule::~CIntroModule() = default;

HRESULT CIntroModule::OnCreate() {
    Trace(u"Info: CIntroModule::OnCreate\n");
    // The picture is loaded before the loading thread starts: nothing else
    // touches the picture table from here on while the thread runs.
    LoadBackground();
    return Context().commands.PostCommand(CMD_START_LOADING);
}

HRESULT CIntroModule::OnDraw() {
    const HRESULT hr = DrawBackground();
    Trace(u"Info: Intro screen drawed...\r\n");
    return hr;
}
