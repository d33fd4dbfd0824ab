#pragma once

#include "content/CTileGraphics.h"
#include "gfx/CArchive.h"
#include "gfx/CBitmapFont.h"
#include "gfx/CImage.h"
#include "platform/CCountedPtr.h"
#include "platform/CString.h"
#include "platform/Status.h"
#include "services/CSettings.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// Picture ids, in the order in which BuildTable adds them.
enum PictureId : std::uint32_t {
    PIC_FONT = 262,
    PIC_FONT_SMALL = 263,
    PIC_BUTTON = 283,
    PIC_BUTTON_SMALL = 266,
    PIC_BUTTON_MENU = 264,
    PIC_BUTTON_OPTION_TAB = 279,
    PIC_CHECKBOX = 275,
    PIC_KEYBOARD_KEY = 276,
    PIC_KEYBOARD_SPACE = 277,
    PIC_KEYBOARD_ENTER = 278,
    PIC_GAME_MENU = 271,
    PIC_GAME_UNDO = 272,
    PIC_GAME_HINT = 273,
    PIC_GAME_NEWGAME = 274,
    PIC_ORIENTATION_L = 268,
    PIC_ORIENTATION_R = 269,
    PIC_ORIENTATION_N = 270,
    PIC_TILE_SMALL = 267,
    PIC_BKG_INTRO = 256,
    PIC_BKG_MENU = 257,
    PIC_BKG_GAME = 258,
    PIC_BKG_OPTIONS = 259,
    PIC_BKG_SCORES = 260,
    PIC_BKG_HELP = 261,
    // Beyond the first table: the skin of the page arrows, made for the 24-unit
    // title strip of a paged view, where the 16-unit small button would be
    // enlarged by 1.5 in uneven steps.
    PIC_BUTTON_PAGE = 280,
    // The replay's bar, in the game bar's skin.
    PIC_REPLAY_PLAY = 284,
    PIC_REPLAY_PAUSE = 285,
    PIC_REPLAY_BACK = 286,
    PIC_REPLAY_FORWARD = 287,
};

// The one place that knows which picture files exist: a table of pictures by
// id, each with a portrait and a landscape member of the graphics archive,
// loaded on first request, enlarged when the screen needs it, kept while
// referenced and dropped when unused. It also holds the two font sheets and the
// tile graphics of both orientations.
class CGraphics {
public:
    enum Font { FONT_NORMAL = 0, FONT_SMALL = 1 };
    // What a picture is sized to when it is loaded: its own size (with the
    // scale factor), the screen (the game's background), or the frame (the
    // backgrounds of the screens around the game).
    enum Fit : std::uint8_t { FIT_NONE, FIT_SCREEN, FIT_FRAME };
    // Hands a font its sheet while loading. The default gives it to the font
    // object (GetFont), which keeps a reference and measures its glyphs.
    using FontHook = std::function<HRESULT(Font font, CImage& sheet)>;

    // settings: the tile-set path, read and rewritten by LoadAll. programFolder
    // (ending with "/") holds "default.jwt".
    CGraphics(CSettings& settings, const CString& programFolder);
    ~CGraphics();
    CGraphics(const CGraphics&) = delete;
    CGraphics& operator=(const CGraphics&) = delete;

    // Fills the picture table (once); E_OUTOFMEMORY when it cannot grow.
    HRESULT BuildTable();

    // Stores the archive path and unloads every picture, referenced or not. The
    // archive opens on the first picture request and stays open.
    HRESULT SetArchive(const CString& path);
    CString GetArchive() const { return m_archive.GetPath(); }
    // The graphics archive itself, opened and indexed once for every picture read from it.
    CArchive& GetPictureArchive() { return m_archive; }
    // 2 enlarges every picture when it is loaded (a high-density screen without graph_hi.dat).
    void SetScale(std::uint32_t factor) { m_scale = factor; }
    std::uint32_t GetScale() const { return m_scale; }
    // Selects the file column (portrait: the logical screen is taller than wide),
    // then releases unused pictures.
    HRESULT SetPortrait(bool portrait);
    bool IsPortrait() const { return m_portrait; }
    // The logical screen's size, which the game's background loaded from now on
    // takes (the screen of a device may have another shape than the pictures);
    // also selects the file column as SetPortrait does.
    HRESULT SetScreenSize(std::int32_t width, std::int32_t height);
    // The size of the frame that the screens around the game lay out in: the
    // design's screen, which a device of another shape holds with margins. The
    // framed backgrounds loaded from now on take it; 0 (the default) stands for
    // the screen's size.
    void SetFrameSize(std::int32_t width, std::int32_t height);
    // The screen's dpi, for the sizes of the tile pictures (96 until set).
    void SetDpi(std::int32_t dpiX, std::int32_t dpiY);
    std::int32_t GetDpiX() const { return m_dpiX; }
    std::int32_t GetDpiY() const { return m_dpiY; }

    // The picture, loaded if needed, or null when the id is unknown or loading
    // fails. A caller that keeps it holds a reference (CCountedPtr); the table
    // keeps ownership.
    CImage* GetImage(std::uint32_t id);
    // Loads the picture if needed; E_FAIL when the id is unknown or loading fails.
    HRESULT Preload(std::uint32_t id);
    // Unloads every loaded picture that nobody references.
    HRESULT ReleaseUnused();

    // Hands the two fonts their sheets, then loads the tile set of the "Tileset"
    // setting, falling back to "default.jwt" (and rewriting the setting).
    HRESULT LoadAll();
    // Loads the tile graphics of the current orientation from a package. A
    // failed load leaves the set loaded before in use.
    HRESULT LoadTileSet(const CString& path);
    // Set when a tile set was loaded for the current orientation and is the
    // one loaded last: after a turn the other orientation's graphics may hold
    // an older set, or none.
    bool IsTileSetLoaded() const { return m_tileSetLoaded && m_tileSetPortrait == m_portrait; }
    // The portrait tile graphics while portrait, else the landscape ones.
    CTileGraphics& GetTileGraphics() { return m_portrait ? m_portraitTiles : m_landscapeTiles; }

    void SetFontHook(FontHook hook);
    // The sheet the default font hook gave the font, or null.
    CImage* GetFontSheet(Font font) const { return m_fonts[font].GetPicture(); }
    // The normal and the small font; usable once LoadAll handed them their sheets.
    CBitmapFont* GetFont(Font font) { return &m_fonts[font]; }

    // Bytes held by loaded pictures and the tile pictures of both orientations.
    std::int64_t MemoryUse() const;

private:
    struct Entry {
        std::uint32_t id;
        const char16_t* portraitFile;
        const char16_t* landscapeFile;
        std::uint32_t format;
        bool keepDecoded;
        Fit fit;
        std::unique_ptr<CImage> picture;
    };

    Entry* Find(std::uint32_t id);
    HRESULT Load(Entry& entry);
    HRESULT HandFont(Font font, std::uint32_t id);
    void LogMemory() const;

    CSettings& m_settings;
    CString m_programFolder;
    CArchive m_archive;
    bool m_portrait = false;
    std::uint32_t m_scale = 1;
    std::int32_t m_screenWidth = 0;
    std::int32_t m_screenHeight = 0;
    std::int32_t m_frameWidth = 0;
    std::int32_t m_frameHeight = 0;
    bool m_tileSetLoaded = false;
    bool m_tileSetPortrait = false;
    std::int32_t m_dpiX = 96;
    std::int32_t m_dpiY = 96;
    CTileGraphics m_portraitTiles;
    CTileGraphics m_landscapeTiles;
    FontHook m_fontHook;
    std::vector<Entry> m_table;
    // After the table: the fonts hold references on two of its pictures.
    CBitmapFont m_fonts[2];
};
