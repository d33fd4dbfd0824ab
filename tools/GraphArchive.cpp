/*
 * Draws every picture of one graphics archive at the given scale, encodes it, and adds it to a zip
 * file. Each canvas goes through one small writer, which encodes it, stores the bytes under the
 * entry name and then shows the canvas to the picture sink. The writer remembers its first
 * failure, so the long list of pictures runs without a check on each line. Shared pictures come
 * first, then the tile and backgrounds of both orientations, then the tap frames. The status is
 * read once at the end, and the zip is closed only if nothing failed.
 */
#include "tools/GraphArchive.h"

#include "tools/Backgrounds.h"
#include "tools/CZipWriter.h"
#include "tools/FontSheet.h"
#include "tools/TileArt.h"
#include "tools/Widgets.h"

#include <filesystem>

namespace {

// Holds the zip and the sink by reference, so both must outlive it. In WriteGraphArchive the zip
// is declared before the writer and the sink belongs to the caller.
class CGraphWriter {
public:
    CGraphWriter(CZipWriter& zip, CPictureSink& sink, std::string group)
        : m_zip(zip), m_sink(sink), m_group(std::move(group)) {}

    // The writer keeps the first failure and adds nothing after it; Status tells.
    void Png(const std::string& name, const CCanvas& canvas, bool alpha = true) {
        Put(name, canvas, [&](std::vector<std::uint8_t>& out) { return canvas.EncodePng(out, alpha); });
    }
    void Jpeg(const std::string& name, const CCanvas& canvas) {
        Put(name, canvas, [&](std::vector<std::uint8_t>& out) { return canvas.EncodeJpeg(out, 90); });
    }
    HRESULT Status() const { return m_hr; }

private:
    // Png and Jpeg both end here and differ only in the encoder they pass. The order matters: the
    // sink sees a picture only after the zip has accepted it, so the two hold the same set.
    template <typename Encode> void Put(const std::string& name, const CCanvas& canvas, Encode encode) {
        if (Failed(m_hr)) {
            return;
        }
        // A canvas in an error state becomes the stored failure before the encoder touches it.
        if (!canvas.Ok()) {
            m_hr = E_FAIL;
            return;
        }
        std::vector<std::uint8_t> bytes;
        m_hr = encode(bytes);
        if (Succeeded(m_hr)) {
            m_hr = m_zip.Add(name, bytes);
        }
        if (Succeeded(m_hr)) {
            m_sink.Add(m_group, name, canvas);
        }
    }

    CZipWriter& m_zip;
    CPictureSink& m_sink;
    std::string m_group;
    HRESULT m_hr = S_OK;
};

// The message box lays its Yes/No buttons out with margins the game does not
// scale: (ScaleX(180) - 30) / 2 pixels wide.
int MessageButtonWidth(int scale) {
    // Scale 1 gives (180 - 30) / 2 = 75 pixels, but scale 2 gives (360 - 30) / 2 = 165, not 150.
    // The width therefore has to be worked out in pixels for each scale.
    return (180 * scale - 30) / 2;
}

} // namespace

HRESULT WriteGraphArchive(const std::string& path, int scale, const CFontLibrary& fonts, CPictureSink& sink) {
    CZipWriter zip;
    HRESULT hr = zip.Open(path);
    if (Failed(hr)) {
        return hr;
    }
    CGraphWriter out(zip, sink, std::filesystem::path(path).filename().string());
    // The canvas is drawn before the writer is called, so drawing goes on after a failure while
    // encoding and adding are skipped. The temporary canvas lives until the call returns.
    out.Png("Common/font.png", *DrawFontSheet(fonts, FontSize::Normal, scale));
    out.Png("Common/font_small.png", *DrawFontSheet(fonts, FontSize::Small, scale));
    // Uses the pixel version of the strip, since this width does not grow in step with the scale.
    out.Png("Common/button.png",
            *DrawButtonStripPx(Skin::Jade, Icon::None, MessageButtonWidth(scale), 20 * scale, scale));
    // The arrow buttons: 16 units in the text views and on the scores and
    // options screens, 24 at the ends of the paged view's strip.
    out.Png("Common/button_small.png", *DrawButtonStrip(Skin::Jade, Icon::None, 16, 16, scale));
    out.Png("Common/button_page.png", *DrawButtonStrip(Skin::Page, Icon::None, 24, 24, scale));
    out.Png("Common/button_menu.png", *DrawButtonStrip(Skin::Jade, Icon::None, 120, 20, scale));
    out.Png("Common/button_option_tab.png", *DrawButtonStrip(Skin::Tab, Icon::None, 70, 20, scale));
    out.Png("Common/checkbox.png", *DrawCheckBox(scale));
    out.Png("Common/btn_keyboard.png", *DrawButtonStrip(Skin::Key, Icon::None, 16, 16, scale));
    out.Png("Common/btn_keyboard_space.png", *DrawButtonStrip(Skin::Key, Icon::None, 80, 16, scale));
    out.Png("Common/btn_keyboard_enter.png", *DrawButtonStrip(Skin::Key, Icon::None, 48, 16, scale));
    out.Png("Common/game_menu_button.png", *DrawButtonStrip(Skin::GameBar, Icon::Menu, 16, 16, scale));
    out.Png("Common/game_undo_button.png", *DrawButtonStrip(Skin::GameBar, Icon::Undo, 16, 16, scale));
    out.Png("Common/game_hint_button.png", *DrawButtonStrip(Skin::GameBar, Icon::Hint, 16, 16, scale));
    out.Png("Common/game_newgame_button.png", *DrawButtonStrip(Skin::GameBar, Icon::NewGame, 16, 16, scale));
    out.Png("Common/replay_play_button.png", *DrawButtonStrip(Skin::GameBar, Icon::Play, 16, 16, scale));
    out.Png("Common/replay_pause_button.png", *DrawButtonStrip(Skin::GameBar, Icon::Pause, 16, 16, scale));
    out.Png("Common/replay_back_button.png", *DrawButtonStrip(Skin::GameBar, Icon::StepBack, 16, 16, scale));
    out.Png("Common/replay_forward_button.png",
            *DrawButtonStrip(Skin::GameBar, Icon::StepForward, 16, 16, scale));
    out.Png("Common/btn_orientation_l.png", *DrawButtonStrip(Skin::Jade, Icon::TurnLeft, 30, 20, scale));
    out.Png("Common/btn_orientation_r.png", *DrawButtonStrip(Skin::Jade, Icon::TurnRight, 30, 20, scale));
    out.Png("Common/btn_orientation_n.png", *DrawButtonStrip(Skin::Jade, Icon::Upright, 20, 30, scale));
    for (bool portrait : {true, false}) {
        const std::string folder = portrait ? "Vertical/" : "Horizontal/";
        // 14 units hold the 12-unit face plus its 2-unit edge.
        CCanvas small(14 * scale, 14 * scale, scale);
        DrawSmallTile(small.Cr(), portrait);
        out.Png(folder + "tile_small.png", small);
        static const struct {
            Screen screen;
            const char* name;
        } backgrounds[] = {{Screen::Intro, "bkg_intro.jpg"},   {Screen::Menu, "bkg_menu.jpg"},
                           {Screen::Game, "bkg_game.jpg"},     {Screen::Options, "bkg_options.jpg"},
                           {Screen::Scores, "bkg_scores.jpg"}, {Screen::Help, "bkg_help.jpg"}};
        for (const auto& b : backgrounds) {
            out.Jpeg(folder + b.name, *DrawBackground(fonts, b.screen, portrait, scale));
        }
    }
    // The names ha0.png to ha15.png carry the frame number that DrawTapFrame uses to choose
    // between pause, filling ring and loop.
    for (int frame = 0; frame < 16; ++frame) {
        out.Png("Animation/ha" + std::to_string(frame) + ".png", *DrawTapFrame(frame, scale));
    }
    // The first failure is returned as it was, and Close is not called on this path.
    if (Failed(out.Status())) {
        return out.Status();
    }
    return zip.Close();
}
