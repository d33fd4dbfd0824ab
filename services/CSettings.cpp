#include "services/CSettings.h"

#include "platform/CUserStore.h"
#include "platform/Folders.h"

namespace {

constexpr char16_t kOrientation[] = u"Orientation";
constexpr char16_t kSound[] = u"Sound";
constexpr char16_t kStatusOnTop[] = u"StatusOnTop";
constexpr char16_t kHideClosedTiles[] = u"HideClosedTiles";
constexpr char16_t kTileShadows[] = u"TileShadows";
constexpr char16_t kLayout[] = u"Layout";
constexpr char16_t kTileset[] = u"Tileset";
constexpr char16_t kLanguage[] = u"Language";

constexpr char16_t kDefaultLayout[] = u"*default*";

bool IsOrientation(std::uint32_t angle) {
    return angle == 0 || angle == 90 || angle == 180 || angle == 270;
}

void ReadFlag(const CUserStore& store, const char16_t* name, bool& field) {
    if (std::uint32_t v = 0; store.QueryDword(name, v))
        field = v != 0;
}

CString ReadText(const CUserStore& store, const char16_t* name, const CString& fallback) {
    CString text;
    return store.QueryString(name, text) ? text : fallback;
}

} // namespace

HRESULT CSettings::Load() {
    const CString programFolder = GetAppDirectory();
    const CString defaultTileset = programFolder + u"default.jwt";
    // Every start uses the language file beside the program.
    languagePath = programFolder + u"english.lng";

    CUserStore store;
    const HRESULT hr = store.Open(CUserStore::SettingsPath());
    m_unreadable = hr == STG_E_READFAULT;
    if (Failed(hr)) {
        statusOnTop = false;
        tileShadows = true;
        hideClosedTiles = false;
        orientation = 0;
        sound = true;
        layoutName = kDefaultLayout;
        tilesetPath = defaultTileset;
        return S_FALSE;
    }

    std::uint32_t angle = 0;
    orientation =
        store.QueryDword(kOrientation, angle) && IsOrientation(angle) ? static_cast<std::int32_t>(angle) : 0;
    ReadFlag(store, kSound, sound);
    ReadFlag(store, kStatusOnTop, statusOnTop);
    ReadFlag(store, kHideClosedTiles, hideClosedTiles);
    ReadFlag(store, kTileShadows, tileShadows);
    layoutName = ReadText(store, kLayout, kDefaultLayout);
    tilesetPath = ReadText(store, kTileset, defaultTileset);
    return S_OK;
}

HRESULT CSettings::Save() const {
    // Values of other names in the file stay, as they would under a registry key.
    const CString path = CUserStore::SettingsPath();
    // Without a file (the first save) the store starts empty.
    CUserStore store;
    // A store that is there but cannot be read is never replaced: its values would be lost.
    if (const HRESULT read = store.Open(path); read == STG_E_READFAULT)
        return read;
    HRESULT hr = store.SetDword(kOrientation, static_cast<std::uint32_t>(orientation));
    hr = FirstFailure(hr, store.SetDword(kSound, sound ? 1 : 0));
    hr = FirstFailure(hr, store.SetDword(kStatusOnTop, statusOnTop ? 1 : 0));
    hr = FirstFailure(hr, store.SetDword(kHideClosedTiles, hideClosedTiles ? 1 : 0));
    hr = FirstFailure(hr, store.SetDword(kTileShadows, tileShadows ? 1 : 0));
    hr = FirstFailure(hr, store.SetString(kLayout, layoutName));
    hr = FirstFailure(hr, store.SetString(kTileset, tilesetPath));
    hr = FirstFailure(hr, store.SetString(kLanguage, languagePath));
    return FirstFailure(hr, store.Save(path));
}
