/*
 * Loads pictures on demand into a fixed table and keeps the fonts and tile sets beside it.
 * BuildTable has to come first, since Find sees only its entries; GetImage, Preload and HandFont
 * then lead to Load, which uses the orientation, scale, screen and frame sizes of that moment.
 * Changing one of those does not alter a picture that stays loaded; it takes the new values once
 * it was unloaded, by ReleaseUnused when unreferenced or by SetArchive regardless. LoadAll brings
 * up the fonts before the tile set, whose pictures are held per orientation outside the table.
 */
#include "services/CGraphics.h"

#include "gfx/Archive.h"
#include "gfx/Blit.h"
#include "platform/DeviceProfile.h"
#include "platform/FileSystem.h"
#include "platform/Trace.h"

#include <new>

namespace {

struct PictureFile {
    std::uint32_t id;
    const char16_t* portrait;
    const char16_t* landscape; // null: the same as portrait
    std::uint32_t format;
    bool keepDecoded;
    CGraphics::Fit fit = CGraphics::FIT_NONE;
};

constexpr PictureFile PICTURES[] = {
    {PIC_FONT, u"Common/font.png", nullptr, IMAGE_FORMAT_PNG, true},
    {PIC_FONT_SMALL, u"Common/font_small.png", nullptr, IMAGE_FORMAT_PNG, true},
    {PIC_BUTTON, u"Common/button.png", nullptr, IMAGE_FORMAT_PNG, true},
    {PIC_BUTTON_SMALL, u"Common/button_small.png", nullptr, IMAGE_FORMAT_PNG, true},
    {PIC_BUTTON_MENU, u"Common/button_menu.png", nullptr, IMAGE_FORMAT_PNG, true},
    {PIC_BUTTON_OPTION_TAB, u"Common/button_option_tab.png", nullptr, IMAGE_FORMAT_PNG, true},
    {PIC_CHECKBOX, u"Common/checkbox.png", nullptr, IMAGE_FORMAT_PNG, true},
    {PIC_KEYBOARD_KEY, u"Common/btn_keyboard.png", nullptr, IMAGE_FORMAT_PNG, true},
    {PIC_KEYBOARD_SPACE, u"Common/btn_keyboard_space.png", nullptr, IMAGE_FORMAT_PNG, true},
    {PIC_KEYBOARD_ENTER, u"Common/btn_keyboard_enter.png", nullptr, IMAGE_FORMAT_PNG, true},
    {PIC_GAME_MENU, u"Common/game_menu_button.png", nullptr, IMAGE_FORMAT_PNG, true},
    {PIC_GAME_UNDO, u"Common/game_undo_button.png", nullptr, IMAGE_FORMAT_PNG, true},
    {PIC_GAME_HINT, u"Common/game_hint_button.png", nullptr, IMAGE_FORMAT_PNG, true},
    {PIC_GAME_NEWGAME, u"Common/game_newgame_button.png", nullptr, IMAGE_FORMAT_PNG, true},
    {PIC_ORIENTATION_L, u"Common/btn_orientation_l.png", nullptr, IMAGE_FORMAT_PNG, true},
    {PIC_ORIENTATION_R, u"Common/btn_orientation_r.png", nullptr, IMAGE_FORMAT_PNG, true},
    {PIC_ORIENTATION_N, u"Common/btn_orientation_n.png", nullptr, IMAGE_FORMAT_PNG, true},
    {PIC_TILE_SMALL, u"Vertical/tile_small.png", u"Horizontal/tile_small.png", IMAGE_FORMAT_PNG, true},
    {PIC_BKG_INTRO, u"Vertical/bkg_intro.jpg", u"Horizontal/bkg_intro.jpg", IMAGE_FORMAT_JPEG, true,
     CGraphics::FIT_FRAME},
    {PIC_BKG_MENU, u"Vertical/bkg_menu.jpg", u"Horizontal/bkg_menu.jpg", IMAGE_FORMAT_JPEG, false,
     CGraphics::FIT_FRAME},
    {PIC_BKG_GAME, u"Vertical/bkg_game.jpg", u"Horizontal/bkg_game.jpg", IMAGE_FORMAT_JPEG, true,
     CGraphics::FIT_SCREEN},
    {PIC_BKG_OPTIONS, u"Vertical/bkg_options.jpg", u"Horizontal/bkg_options.jpg", IMAGE_FORMAT_JPEG, false,
     CGraphics::FIT_FRAME},
    {PIC_BKG_SCORES, u"Vertical/bkg_scores.jpg", u"Horizontal/bkg_scores.jpg", IMAGE_FORMAT_JPEG, true,
     CGraphics::FIT_FRAME},
    {PIC_BKG_HELP, u"Vertical/bkg_help.jpg", u"Horizontal/bkg_help.jpg", IMAGE_FORMAT_JPEG, false,
     CGraphics::FIT_FRAME},
    {PIC_BUTTON_PAGE, u"Common/button_page.png", nullptr, IMAGE_FORMAT_PNG, true},
    {PIC_REPLAY_PLAY, u"Common/replay_play_button.png", nullptr, IMAGE_FORMAT_PNG, true},
    {PIC_REPLAY_PAUSE, u"Common/replay_pause_button.png", nullptr, IMAGE_FORMAT_PNG, true},
    {PIC_REPLAY_BACK, u"Common/replay_back_button.png", nullptr, IMAGE_FORMAT_PNG, true},
    {PIC_REPLAY_FORWARD, u"Common/replay_forward_button.png", nullptr, IMAGE_FORMAT_PNG, true},
};

// Counts two bytes a pixel from the dimensions, also for a picture held compressed. The cast comes
// first so that the product is made in 64 bits: 480 by 640 gives 614,400.
std::int64_t PictureBytes(const CImage& p) {
    return std::int64_t(p.width) * p.height * 2;
}

} // namespace

CGraphics::CGraphics(CSettings& settings, const CString& programFolder)
    : m_settings(settings), m_programFolder(programFolder) {
    // The hook captures this, which stays valid because the class cannot be copied.
    m_fontHook = [this](Font font, CImage& sheet) { return m_fonts[font].SetPicture(&sheet); };
}

CGraphics::~CGraphics() {
    // Drop the table's own holders first, so that only outside references are reported.
    (void)m_fonts[FONT_NORMAL].SetPicture(nullptr);
    (void)m_fonts[FONT_SMALL].SetPicture(nullptr);
    m_fontHook = nullptr;
    for (const Entry& e : m_table)
        if (e.picture->RefCount() > 0)
            Trace(u"Error: references on image with id %d\r\n", e.id);
}

HRESULT CGraphics::BuildTable() {
    if (!m_table.empty())
        return S_OK;
    try {
        for (const PictureFile& f : PICTURES) {
            // Each picture is allocated on its own, so the pointers GetImage gives out stay good
            // when the vector moves its entries.
            auto picture = std::make_unique<CImage>();
            m_table.push_back({f.id, f.portrait, f.landscape ? f.landscape : f.portrait, f.format,
                               f.keepDecoded, f.fit, std::move(picture)});
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CGraphics::SetArchive(const CString& path) {
    m_archive.Reset(path);
    HRESULT result = S_OK;
    // The first failure is kept for the caller but the loop goes on, so one bad unload does not
    // leave later pictures of the old archive loaded. A holder's pointer still names the same
    // object, which the next GetImage fills again.
    for (Entry& e : m_table) {
        if (!e.picture->IsLoaded())
            continue;
        const HRESULT hr = e.picture->Unload();
        if (Failed(hr) && Succeeded(result))
            result = hr;
    }
    return result;
}

// A referenced picture survives the turn with the old column's file. An unreferenced one is
// dropped even if both orientations share its file, and loads again on request.
HRESULT CGraphics::SetPortrait(bool portrait) {
    m_portrait = portrait;
    return ReleaseUnused();
}

HRESULT CGraphics::SetScreenSize(std::int32_t width, std::int32_t height) {
    m_screenWidth = width;
    m_screenHeight = height;
    // A square screen counts as landscape: 480 by 640 selects portrait, 480 by 480 does not.
    return SetPortrait(height > width);
}

void CGraphics::SetFrameSize(std::int32_t width, std::int32_t height) {
    m_frameWidth = width;
    m_frameHeight = height;
}

// Comes before LoadTileSet, which passes these values to the tile load; tiles already loaded are
// not resized here. The gap between letters is one unit scaled by the horizontal dpi.
void CGraphics::SetDpi(std::int32_t dpiX, std::int32_t dpiY) {
    m_dpiX = dpiX;
    m_dpiY = dpiY;
    for (CBitmapFont& font : m_fonts)
        font.SetLetterGap(static_cast<std::uint32_t>(ScaleLength(1, dpiX)));
}

CGraphics::Entry* CGraphics::Find(std::uint32_t id) {
    for (Entry& e : m_table)
        if (e.id == id)
            return &e;
    return nullptr;
}

// Loads an entry's picture from the column of the current orientation and
// applies the scale factor; a background is sized to the screen or to the
// frame instead. A picture that is to be resized is always decoded: compressed
// data cannot be resized, and would be drawn at its own size. So is one that
// fills a frame smaller than the screen, whose edges fill the margins.
HRESULT CGraphics::Load(Entry& entry) {
    CImage& picture = *entry.picture;
    const CString file = m_portrait ? entry.portraitFile : entry.landscapeFile;
    // Until the screen's size is known, a background is treated like the other pictures: its own
    // size times the scale.
    const bool fit = entry.fit != FIT_NONE && m_screenWidth > 0 && m_screenHeight > 0;
    const bool framed = entry.fit == FIT_FRAME && m_frameWidth > 0 && m_frameHeight > 0;
    // With a screen of 480 by 800 and a frame of 480 by 640, a FIT_FRAME picture becomes 480 by
    // 640 and whole is false; a FIT_SCREEN one becomes 480 by 800 and whole is true.
    const std::int32_t width = framed ? m_frameWidth : m_screenWidth;
    const std::int32_t height = framed ? m_frameHeight : m_screenHeight;
    const bool whole = width == m_screenWidth && height == m_screenHeight;
    HRESULT hr =
        LoadImageFromArchive(picture, m_archive, file, entry.keepDecoded || m_scale != 1, entry.format);
    // The first load shows the picture's size. Only if that differs from the target, or margins
    // are needed, is the file read again, this time decoded.
    if (Succeeded(hr) && fit && picture.state != IMAGE_DECODED &&
        (picture.width != width || picture.height != height || !whole))
        hr = LoadImageFromArchive(picture, m_archive, file, true, entry.format);
    if (Failed(hr)) {
        Trace(u"Error: Couldn't load graphics %s\\%s\n", m_archive.GetPath(), file);
        return hr;
    }
    if (fit) {
        // A picture still compressed here already has the whole screen's size. The scale is left
        // out for fitted pictures, since the target is in screen pixels already.
        hr = picture.state == IMAGE_DECODED ? ResizeAreaAverage(picture, width, height) : S_OK;
    } else if (m_scale != 1) {
        // Multiplied in 64 bits and checked before the cast: a width of 1,200,000,000 at scale 2
        // would pass INT32_MAX.
        const std::int64_t w = std::int64_t(picture.width) * m_scale;
        const std::int64_t h = std::int64_t(picture.height) * m_scale;
        hr = w > INT32_MAX || h > INT32_MAX ? E_OUTOFMEMORY
                                            : Resize(picture, static_cast<std::int32_t>(w),
                                                     static_cast<std::int32_t>(h), RESIZE_NEAREST);
    }
    if (Failed(hr)) {
        // Not loaded, so that the next request tries again.
        (void)picture.Unload();
        return hr;
    }
    return S_OK;
}

// The returned pointer is not counted as a reference. Unless the caller takes one, the next
// ReleaseUnused, and so a SetPortrait, unloads the picture behind it.
CImage* CGraphics::GetImage(std::uint32_t id) {
    Entry* entry = Find(id);
    if (!entry) {
        Trace(u"Error: Couldn't find graphics with id %d\n", id);
        return nullptr;
    }
    if (entry->picture->IsLoaded())
        return entry->picture.get();
    if (Failed(Load(*entry)))
        return nullptr;
    LogMemory();
    return entry->picture.get();
}

HRESULT CGraphics::Preload(std::uint32_t id) {
    Entry* entry = Find(id);
    if (!entry)
        return E_FAIL;
    if (entry->picture->IsLoaded())
        return S_OK;
    // Load's own code is reduced to E_FAIL here, and an unknown id is not traced as it is in
    // GetImage.
    return Failed(Load(*entry)) ? E_FAIL : S_OK;
}

HRESULT CGraphics::ReleaseUnused() {
    // Unlike SetArchive, this stops at the first unload that fails, and the entries after it stay
    // loaded.
    for (Entry& e : m_table) {
        if (!e.picture->IsLoaded() || e.picture->RefCount() > 0)
            continue;
        Trace(u"Info: About to destroy image with id=%d and size %d bytes\r\n", e.id,
              PictureBytes(*e.picture));
        const HRESULT hr = e.picture->Unload();
        if (Failed(hr))
            return hr;
    }
    LogMemory();
    return S_OK;
}

void CGraphics::SetFontHook(FontHook hook) {
    m_fontHook = std::move(hook);
}

HRESULT CGraphics::HandFont(Font font, std::uint32_t id) {
    CImage* sheet = GetImage(id);
    if (!sheet)
        return E_FAIL;
    // With an empty hook the sheet is loaded but given to no font. A hook set through SetFontHook
    // replaces the default, so m_fonts gets its sheet only if that hook passes it on.
    return m_fontHook ? m_fontHook(font, *sheet) : S_OK;
}

HRESULT CGraphics::LoadAll() {
    HRESULT hr = HandFont(FONT_NORMAL, PIC_FONT);
    if (Failed(hr))
        return hr;
    Trace(u"Info: CGraphics::Load: Font loaded\n");
    hr = HandFont(FONT_SMALL, PIC_FONT_SMALL);
    if (Failed(hr))
        return hr;
    Trace(u"Info: CGraphics::Load: Small font loaded\n");

    // A missing file and a package that fails to load both lead to the fallback.
    if (FileExists(m_settings.tilesetPath) && Succeeded(LoadTileSet(m_settings.tilesetPath)))
        return S_OK;
    // Joined without a separator, so the folder has to end with its slash.
    const CString fallback = m_programFolder + u"default.jwt";
    hr = LoadTileSet(fallback);
    if (Failed(hr))
        return hr;
    // Rewritten only once the fallback has loaded; if both sets fail, the setting keeps its old
    // path.
    m_settings.tilesetPath = fallback;
    return S_OK;
}

HRESULT CGraphics::LoadTileSet(const CString& path) {
    CTileGraphics& tiles = m_portrait ? m_portraitTiles : m_landscapeTiles;
    // The pictures are replaced only once all of them loaded, so after a
    // failure the set loaded before is still whole.
    const HRESULT hr = tiles.Load(path, m_portrait, m_dpiX, m_dpiY);
    if (Failed(hr))
        return hr;
    // The orientation is remembered with the flag: after a turn IsTileSetLoaded is false until a
    // set is loaded for the new orientation, and turning back without a load makes it true again.
    m_tileSetLoaded = true;
    m_tileSetPortrait = m_portrait;
    LogMemory();
    return hr;
}

std::int64_t CGraphics::MemoryUse() const {
    std::int64_t bytes = 0;
    for (const Entry& e : m_table)
        if (e.picture->IsLoaded())
            bytes += PictureBytes(*e.picture);
    // Both sets count, since a turn leaves the other orientation's tiles in memory.
    for (const CTileGraphics* tiles : {&m_portraitTiles, &m_landscapeTiles})
        if (tiles->IsLoaded())
            bytes += tiles->KindBytes();
    return bytes;
}

void CGraphics::LogMemory() const {
    Trace(u"Info: Graphics Manager allocated: %d bytes\n", MemoryUse());
}
