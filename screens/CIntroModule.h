#pragma once

#include "screens/CScreenModule.h"
#include "ui/CCommand.h"

// The first screen of every run: the intro picture while the game's data loads.
// It starts the loading and ends with the command the loading posts when done;
// it has no controls and ignores the stylus.
class CIntroModule : public CScreenModule {
public:
    static constexpr std::uint32_t ID = MODULE_INTRO;

    explicit CIntroModule(const ScreenContext& context);
    ~CIntroModule() override;

    HRESULT OnCreate() override;
    HRESULT OnDraw() override;
};
