#include "screens/CIntroModule.h"

#include "platform/Trace.h"
#include "services/CGraphics.h"
#include "ui/CCommand.h"

CIntroModule::CIntroModule(const ScreenContext& context) : CScreenModule(ID, context, PIC_BKG_INTRO) {}

CIntroModule::~CIntroModule() = default;

HRESULT CIntroModule::OnCreate() {
    Trace(u"Info: CIntroModule::OnCreate\n");
    // The picture is loaded before the loading thread starts: nothing else
    // touches the picture table from here on while the thread runs.
    (void)LoadBackground();
    return Context().commands.PostCommand(CMD_START_LOADING);
}

HRESULT CIntroModule::OnDraw() {
    const HRESULT hr = DrawBackground();
    Trace(u"Info: Intro screen drawed...\r\n");
    return hr;
}
