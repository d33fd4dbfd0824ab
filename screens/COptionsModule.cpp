#include "screens/COptionsModule.h"

#include "game/ISoundSink.h"
#include "gfx/CDisplay.h"
#include "platform/Trace.h"
#include "services/CGraphics.h"
#include "services/CLanguageManager.h"
#include "services/CSettings.h"
#include "ui/Scale.h"

COptionsModule::COptionsModule(const ScreenContext& context)
    : CScreenModule(ID, context, PIC_BKG_OPTIONS), m_gamePage(Context()), m_layoutPage(Context()),
      m_tileSetPage(Context()) {}

COptionsModule::~COptionsModule() = default;

std::int32_t COptionsModule::Rotation() const {
    const CDisplay* display = Context().display;
    return display ? display->GetEffectiveRotation() : 0;
}

HRESULT COptionsModule::OnCreate() {
    Trace(u"Info: COptionsModule::OnCreate\n");
    CGraphics& graphics = Context().graphics;
    HRESULT hr =
        m_back.Create(Text(LANG_BTN_BACK_MENU), Rect{}, graphics.GetImage(PIC_BUTTON_MENU), Font(false));
    if (Succeeded(hr))
        hr = m_back.SetHandler(EVT_CLICKED, this, &COptionsModule::OnBackClicked);
    if (Succeeded(hr))
        hr = m_back.SetVisible(true);
    if (Succeeded(hr))
        hr = AddChild(&m_back);
    if (Succeeded(hr))
        hr = m_pages.Create(Rect{}, Font(false), graphics.GetImage(PIC_BUTTON_SMALL));
    if (Succeeded(hr))
        hr = m_pages.SetVisible(true);
    if (Succeeded(hr))
        hr = m_pages.SetAlphaPlane(true);
    if (Succeeded(hr))
        hr = AddChild(&m_pages);
    // The first page added is the one shown.
    const struct {
        CPage& page;
        std::int32_t titleId;
    } pages[] = {
        {m_gamePage, LANG_BTN_GAME}, {m_tileSetPage, LANG_BTN_TILESET}, {m_layoutPage, LANG_BTN_LAYOUT}};
    for (const auto& p : pages) {
        if (Succeeded(hr))
            hr = p.page.Create(Rect{}, Text(p.titleId));
        if (Succeeded(hr))
            hr = p.page.SetAlphaPlane(true);
        if (Succeeded(hr))
            hr = m_pages.AddPage(&p.page);
    }
    if (Failed(hr))
        return hr;
    m_rotation = Rotation();
    m_openedTileSet = Context().settings.tilesetPath;
    m_openedWithTileSet = graphics.IsTileSetLoaded();
    return LoadBackground();
}

HRESULT COptionsModule::OnSize(std::int32_t width, std::int32_t height) {
    HRESULT hr = CScreenModule::OnSize(width, height);
    if (Failed(hr))
        return hr;
    const bool portrait = IsPortrait();
    // The paged view places and activates its page again itself.
    hr = m_pages.SetRect(ScaleX(portrait ? 10 : 90), ScaleY(portrait ? 90 : 10), ScaleX(220), ScaleY(220));
    if (Succeeded(hr))
        hr = m_back.SetRect(ScaleX(10), ScaleY(portrait ? 60 : 10), ScaleX(70), ScaleY(20));
    return hr;
}

HRESULT COptionsModule::LoadTileSet() {
    CGraphics& graphics = Context().graphics;
    CSettings& settings = Context().settings;
    if (!m_tileSetPage.IsChanged() && Rotation() == m_rotation && graphics.IsTileSetLoaded())
        return S_OK;
    const CString picked = settings.tilesetPath;
    const HRESULT hr = graphics.LoadTileSet(picked);
    if (Succeeded(hr))
        return S_OK;
    Trace(u"Warning: COptionsModule::OnDestroy: tile set %s not loaded (0x%08X)\n", picked,
          static_cast<std::uint32_t>(hr));
    // Back to the set in use when the screen opened. The graphics manager still
    // holds it unless the screen was turned; then it is read for the new
    // orientation.
    settings.tilesetPath = m_openedTileSet;
    if (graphics.IsTileSetLoaded())
        return S_OK;
    if (m_openedWithTileSet && picked != m_openedTileSet && Succeeded(graphics.LoadTileSet(m_openedTileSet)))
        return S_OK;
    // No set to play with: the screen stays, and the list shows the set in use again.
    const HRESULT drawn = m_tileSetPage.Invalidate();
    return Failed(drawn) ? drawn : hr;
}

HRESULT COptionsModule::OnDestroy() {
    const HRESULT hr = LoadTileSet();
    if (Failed(hr))
        return hr;
    // A store that cannot be written keeps what it held; the exit writes again.
    (void)Context().settings.Save();
    return S_OK;
}

HRESULT COptionsModule::OnBackClicked(CWidget*) {
    Play(SOUND_TAP);
    Post(CMD_MAIN_MENU);
    return S_OK;
}
