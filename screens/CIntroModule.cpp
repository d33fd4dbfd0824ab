#include "screens/CIntroModule.h"

#include "gfx/Blit.h"
#include "gfx/Primitives.h"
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
    // The intro picture covers the whole screen, stretched where the screen
    // is not the picture's size (a device of another shape).
    CSurface& surface = GetSurface();
    const Rect client = GetClientRect();
    (void)Clear(surface, client);
    HRESULT hr = S_OK;
    if (CImage* picture = GetBackground(); picture && picture->IsLoaded()) {
        const Rect source{0, 0, picture->width, picture->height};
        hr = Blt(picture, &surface, &client, &source);
    }
    Trace(u"Info: Intro screen drawed...\r\n");
    return Failed(hr) ? hr : S_OK;
}
