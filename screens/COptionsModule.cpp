#include "screens/COptionsModule.h"

#include "gfx/CDisplay.h"
#include "platform/Trace.h"
#include "services/CGraphics.h"
#include "services/CLanguageManager.h"
#include "services/CSettings.h"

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
    const PageTitle pages[] = {
        {m_gamePage, LANG_BTN_GAME}, {m_tileSetPage, LANG_BTN_TILESET}, {m_layoutPage, LANG_BTN_LAYOUT}};
    RETURN_IF_FAILED(CreateBackButton(m_back));
    RETURN_IF_FAILED(CreatePagedView(m_pages, pages));
    m_rotation = Rotation();
    m_openedTileSet = Context().settings.tilesetPath;
    m_openedWithTileSet = Context().graphics.IsTileSetLoaded();
    return LoadBackground();
}

HRESULT COptionsModule::OnSize(std::int32_t width, std::int32_t height) {
    RETURN_IF_FAILED(CScreenModule::OnSize(width, height));
    RETURN_IF_FAILED(PlacePagedView(m_pages));
    return PlaceBackButton(m_back);
}

HRESULT COptionsModule::OnCommand(CCommand* command) {
    if (command && command->code == CMD_TILESETS_READ)
        return m_tileSetPage.OnEntriesRead();
    return CScreenModule::OnCommand(command);
}

HRESULT COptionsModule::LoadTileSet() {
    CGraphics& graphics = Context().graphics;
    CSettings& settings = Context().settings;
    const bool unchanged = !m_tileSetPage.IsChanged() || settings.tilesetPath == m_openedTileSet;
    if (unchanged && Rotation() == m_rotation && graphics.IsTileSetLoaded())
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
    if (graphics.IsTileSetLoaded() || (m_openedWithTileSet && picked != m_openedTileSet &&
                                       Succeeded(graphics.LoadTileSet(m_openedTileSet)))) {
        // The set in use fits the screen as it is now. The player is told, and
        // stays where another set can be picked.
        m_rotation = Rotation();
        RETURN_IF_FAILED(m_tileSetPage.Invalidate());
        RETURN_IF_FAILED(ShowNotice(
            CString::Formatted(Context().language.GetVariableText(LANG_MSG_TILESET_NOT_LOADED).View(),
                               m_tileSetPage.NameOf(picked))));
        return hr;
    }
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
