#include "services/CSettings.h"

#include "platform/CUserStore.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "services/LanguageChoice.h"

namespace {

constexpr char16_t ORIENTATION[] = u"Orientation";
constexpr char16_t SOUND[] = u"Sound";
constexpr char16_t STATUS_ON_TOP[] = u"StatusOnTop";
constexpr char16_t HIDE_CLOSED_TILES[] = u"HideClosedTiles";
constexpr char16_t TILE_SHADOWS[] = u"TileShadows";
constexpr char16_t LAYOUT[] = u"Layout";
constexpr char16_t TILESET[] = u"Tileset";
constexpr char16_t LANGUAGE[] = u"Language";
constexpr char16_t WINDOW_WIDTH[] = u"WindowWidth";
constexpr char16_t WINDOW_HEIGHT[] = u"WindowHeight";
constexpr char16_t WINNABLE_DEALS[] = u"WinnableDeals";

constexpr char16_t DEFAULT_LAYOUT[] = u"*default*";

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

// A file inside the program folder is stored by its path from the folder, so
// that the choice holds when the folder moves (a reinstall under another
// prefix); any other file by its full path.
CString StoredPath(const CString& path, const CString& programFolder) {
    if (programFolder.IsEmpty() || path.GetLength() <= programFolder.GetLength() ||
        path.Left(programFolder.GetLength()) != programFolder)
        return path;
    return path.Mid(programFolder.GetLength());
}

// The full path of a stored one. A full path that leads nowhere may be into
// the installed folder of a program that since moved (the choices of earlier
// releases): the same file in this program folder stands for it.
CString LoadedPath(const CString& stored, const CString& programFolder) {
    if (stored.IsEmpty())
        return stored;
    if (stored[0] != u'/')
        return programFolder + stored;
    constexpr std::u16string_view INSTALLED = u"/jadewick/";
    if (FileExists(stored))
        return stored;
    std::size_t at = CString::npos;
    for (std::size_t next = stored.Find(INSTALLED); next != CString::npos;
         next = stored.Find(INSTALLED, next + 1))
        at = next;
    if (at == CString::npos)
        return stored;
    const CString moved = programFolder + stored.Mid(at + INSTALLED.size());
    return FileExists(moved) ? moved : stored;
}

} // namespace

HRESULT CSettings::Load() {
    const CString programFolder = GetAppDirectory();
    const CString defaultTileset = programFolder + u"default.jwt";
    // Until a start stored its choice, the desktop's language chooses the file.
    languagePath = ChooseLanguageFile(programFolder);

    CUserStore store;
    const CString path = CUserStore::SettingsPath();
    const HRESULT hr = store.Open(path);
    m_unreadable = hr == STG_E_READFAULT;
    m_setAside = CString();
    // One too large to be a settings file is damaged: kept aside, so that the
    // next save can write the settings again.
    if (hr == E_FILE_TOO_LARGE && Failed(SetFileAside(path, m_setAside)))
        m_unreadable = true;
    if (Failed(hr)) {
        statusOnTop = false;
        tileShadows = true;
        hideClosedTiles = false;
        orientation = 0;
        sound = true;
        layoutName = DEFAULT_LAYOUT;
        tilesetPath = defaultTileset;
        windowWidth = windowHeight = 0;
        winnableDeals = 0;
        return S_FALSE;
    }

    std::uint32_t angle = 0;
    orientation =
        store.QueryDword(ORIENTATION, angle) && IsOrientation(angle) ? static_cast<std::int32_t>(angle) : 0;
    ReadFlag(store, SOUND, sound);
    ReadFlag(store, STATUS_ON_TOP, statusOnTop);
    ReadFlag(store, HIDE_CLOSED_TILES, hideClosedTiles);
    ReadFlag(store, TILE_SHADOWS, tileShadows);
    layoutName = ReadText(store, LAYOUT, DEFAULT_LAYOUT);
    if (layoutName != DEFAULT_LAYOUT)
        layoutName = LoadedPath(layoutName, programFolder);
    tilesetPath = LoadedPath(ReadText(store, TILESET, defaultTileset), programFolder);
    // The choice stays while its file is there.
    if (CString stored; store.QueryString(LANGUAGE, stored)) {
        stored = LoadedPath(stored, programFolder);
        if (FileExists(stored))
            languagePath = stored;
    }
    // Both or none: a size is only one with its two sides.
    std::uint32_t w = 0, h = 0;
    const bool sized = store.QueryDword(WINDOW_WIDTH, w) && store.QueryDword(WINDOW_HEIGHT, h) && w > 0 &&
                       h > 0 && w <= 0x7FFF && h <= 0x7FFF;
    windowWidth = sized ? static_cast<std::int32_t>(w) : 0;
    windowHeight = sized ? static_cast<std::int32_t>(h) : 0;
    if (!store.QueryDword(WINNABLE_DEALS, winnableDeals))
        winnableDeals = 0;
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
    HRESULT hr = store.SetDword(ORIENTATION, static_cast<std::uint32_t>(orientation));
    hr = FirstFailure(hr, store.SetDword(SOUND, sound ? 1 : 0));
    hr = FirstFailure(hr, store.SetDword(STATUS_ON_TOP, statusOnTop ? 1 : 0));
    hr = FirstFailure(hr, store.SetDword(HIDE_CLOSED_TILES, hideClosedTiles ? 1 : 0));
    hr = FirstFailure(hr, store.SetDword(TILE_SHADOWS, tileShadows ? 1 : 0));
    const CString programFolder = GetAppDirectory();
    hr = FirstFailure(hr, store.SetString(LAYOUT, StoredPath(layoutName, programFolder)));
    hr = FirstFailure(hr, store.SetString(TILESET, StoredPath(tilesetPath, programFolder)));
    hr = FirstFailure(hr, store.SetString(LANGUAGE, StoredPath(languagePath, programFolder)));
    // Written only once the player sized the window: until then the file holds
    // what it always held.
    if (windowWidth > 0 && windowHeight > 0) {
        hr = FirstFailure(hr, store.SetDword(WINDOW_WIDTH, static_cast<std::uint32_t>(windowWidth)));
        hr = FirstFailure(hr, store.SetDword(WINDOW_HEIGHT, static_cast<std::uint32_t>(windowHeight)));
    }
    // Likewise the winnable deals, once turned on; turned off again, 0 replaces the old value.
    if (std::uint32_t stored = 0; winnableDeals != 0 || store.QueryDword(WINNABLE_DEALS, stored))
        hr = FirstFailure(hr, store.SetDword(WINNABLE_DEALS, winnableDeals));
    return FirstFailure(hr, store.Save(path));
}
