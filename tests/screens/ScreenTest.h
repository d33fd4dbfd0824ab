#pragma once

// The screens on the real application and module switch, on the in-memory
// device screen, with a small picture archive of plain pictures and with
// recorders in place of the sound and command paths.

#include "app/CGameApp.h"
#include "app/ModuleFactory.h"
#include "game/ISoundSink.h"
#include "platform/CMessageQueue.h"
#include "platform/Clock.h"
#include "platform/DeviceProfile.h"
#include "platform/Folders.h"
#include "platform/Keys.h"
#include "platform/Messages.h"
#include "platform/Rotation.h"
#include "platform/headless/CHeadlessScreen.h"
#include "screens/ScreenContext.h"
#include "support/CaseNames.h"
#include "support/Fixtures.h"
#include "support/ProgramState.h"
#include "support/VirtualTime.h"
#include "ui/CModule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace screentest {

// Colours of the fixture's pictures (0xRRGGBB), one per orientation, so that a
// test can tell which file a background came from.
constexpr std::uint32_t PORTRAIT_BACKGROUND = 0x3050C0;
constexpr std::uint32_t LANDSCAPE_BACKGROUND = 0xC05030;

class RecordingSound final : public ISoundSink {
public:
    HRESULT Play(std::int32_t id) override {
        // As the sound manager does: nothing is heard while the sound is off.
        if (enabled && !*enabled)
            return S_OK;
        played.push_back(id);
        return S_OK;
    }
    std::vector<std::int32_t> played;
    // The "sound" setting, when a test follows it.
    const bool* enabled = nullptr;
};

class RecordingCommands final : public ICommandSink {
public:
    // Worker threads post too (the game screen's solver).
    HRESULT PostCommand(std::uint32_t code) override {
        const std::lock_guard lock(m_mutex);
        posted.push_back(code);
        return S_OK;
    }
    // Waits up to ten seconds for a worker to post `code`, and takes it out.
    bool TakeWhenPosted(std::uint32_t code) {
        for (int i = 0; i < 10000; ++i) {
            {
                const std::lock_guard lock(m_mutex);
                const auto it = std::find(posted.begin(), posted.end(), code);
                if (it != posted.end()) {
                    posted.erase(it);
                    return true;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    std::vector<std::uint32_t> posted;

private:
    std::mutex m_mutex;
};

// A solid JPEG, made once and kept in the scratch folder: ImageMagick is the
// slow part of a fixture, and the bytes depend only on the name.
inline std::string CachedJpeg(std::int32_t w, std::int32_t h, std::uint32_t rgb) {
    char name[64];
    std::snprintf(name, sizeof name, "screens-%dx%d-%06x.jpg", w, h, rgb);
    const std::string path = std::string(JW_TEST_SCRATCH) + name;
    std::string bytes = fixtures::ReadFile(path);
    if (!bytes.empty())
        return bytes;
    std::string raw;
    for (std::int32_t i = 0; i < w * h; ++i)
        raw += {char(rgb >> 16), char((rgb >> 8) & 0xFF), char(rgb & 0xFF)};
    bytes = fixtures::Jpeg(w, h, raw, 100);
    // Written aside and renamed, since other test processes may read it meanwhile.
    const std::string temp = fixtures::TempPath(".jpg");
    fixtures::WriteFile(temp, bytes);
    std::rename(temp.c_str(), path.c_str());
    return bytes;
}

// Fonts of opaque cells: every glyph is as wide as its cell.
constexpr std::int32_t NORMAL_CELL = 10;
constexpr std::int32_t SMALL_CELL = 8;

// Tile faces of one solid colour per kind (a red step each, a green step up
// from 31 on), so that a test can tell every kind on the screen; no channel is
// at its lowest step, which drawing at 255 / 256 would merge with the next.
inline std::uint32_t KindColour(std::uint32_t kind) {
    return (8 * (1 + kind % 31)) << 16 | (128 + 8 * (kind / 31)) << 8 | 64;
}
constexpr std::uint32_t TILE_BODY = 0xFFFFFF;
constexpr std::uint32_t CLOSED_FACE = 0x808080;

// A tile-set package of both orientations at the 192-dpi sizes, made once
// and kept in the scratch folder; bodyAlpha "00" gives invisible bodies.
inline std::string CachedTileSet(const std::string& bodyAlpha = "ff") {
    const std::string path = std::string(JW_TEST_SCRATCH) + "screens-tiles-2-" + bodyAlpha + ".jwt";
    std::string bytes = fixtures::ReadFile(path);
    if (!bytes.empty())
        return path;
    std::vector<fixtures::Member> members{{"tileset.ini", "text:[Tileset]\nName=Test\n"}};
    char colour[16];
    for (const char* folder : {"Horizontal", "Vertical"}) {
        const bool vertical = folder[0] == 'V';
        const std::string face = vertical ? "48:36:" : "36:48:", body = vertical ? "56:44:" : "44:56:";
        const std::string f = std::string(folder) + "/";
        std::snprintf(colour, sizeof colour, "%06x", TILE_BODY);
        members.push_back({f + "tile.png", "png:" + body + colour + bodyAlpha});
        members.push_back({f + "shadow.png", "png:" + face + "00000080"});
        std::snprintf(colour, sizeof colour, "%06xff", CLOSED_FACE);
        members.push_back({f + "face.png", "png:" + face + colour});
        for (std::uint32_t k = 1; k <= 42; ++k) {
            char name[32];
            std::snprintf(name, sizeof name, "%s/%02u.png", folder, k);
            std::snprintf(colour, sizeof colour, "%06xff", KindColour(k));
            members.push_back({name, "png:" + face + colour});
        }
    }
    const std::string temp = fixtures::TempPath(".jwt");
    if (!fixtures::Zip(temp, members))
        return {};
    std::rename(temp.c_str(), path.c_str());
    return path;
}

inline bool MakeProgramFolder(const std::string& folder) {
    const std::string portrait = CachedJpeg(240, 320, PORTRAIT_BACKGROUND);
    const std::string landscape = CachedJpeg(320, 240, LANDSCAPE_BACKGROUND);
    if (portrait.empty() || landscape.empty())
        return false;
    std::vector<fixtures::Member> members{
        {"Common/font.png", "png:160:160:ffffffff"},
        {"Common/font_small.png", "png:128:128:ffffffff"},
        {"Common/button.png", "png:80:20:808080"},
        {"Common/button_small.png", "png:64:16:a0a0a0"},
        {"Common/button_menu.png", "png:480:20:c0c0c0"},
        {"Common/button_page.png", "png:96:24:a0a0a0"},
        {"Common/checkbox.png", "png:40:20:e0e0e0"},
        {"Common/btn_orientation_r.png", "png:120:20:40a040"},
        {"Common/btn_orientation_l.png", "png:120:20:40a040"},
        {"Common/btn_orientation_n.png", "png:80:30:40a040"},
        {"Vertical/tile_small.png", "png:14:14:f0f0d0"},
        {"Horizontal/tile_small.png", "png:14:14:f0f0d0"},
    };
    for (const char* button : {"menu", "undo", "hint", "newgame"})
        members.push_back({std::string("Common/game_") + button + "_button.png", "png:64:16:406040"});
    for (int frame = 0; frame < 16; ++frame)
        members.push_back({"Animation/ha" + std::to_string(frame) + ".png", "png:24:24:f2d27a80"});
    for (const char* screen : {"intro", "menu", "game", "options", "scores", "help"}) {
        members.push_back(fixtures::Bytes(std::string("Vertical/bkg_") + screen + ".jpg", portrait));
        members.push_back(fixtures::Bytes(std::string("Horizontal/bkg_") + screen + ".jpg", landscape));
    }
    fixtures::WriteFile(folder + "snd.dat", fixtures::TinyZip());
    fixtures::WriteFile(folder + "default.jwt", fixtures::TinyZip());
    return fixtures::Zip(folder + "graph.dat", members);
}

// The language texts the screens use.
inline const char* TEXTS = "btn_new_game=New game\n"
                           "btn_continue_game=Continue\n"
                           "btn_options=Options\n"
                           "btn_scores=Scores\n"
                           "btn_help=Help\n"
                           "btn_exit=Exit\n"
                           "btn_about=About\n"
                           "btn_back_menu=Menu\n"
                           "msg_start_new_game=Start a new game?\n"
                           "version=Version\n"
                           "help=First line\\nSecond line\n"
                           "time_days=%dd %02d:%02d:%02d\n"
                           "time_hours=%d:%02d:%02d\n"
                           "time=%d:%02d\n"
                           "lbl_layout_name=[%s]\n"
                           "lbl_layout_played=Played %d\n"
                           "lbl_layout_win=Won %d\n"
                           "btn_game=Game\n"
                           "btn_tileset=Tile set\n"
                           "btn_layout=Layout\n"
                           "chk_sound=Sound\n"
                           "default_layout_name=Turtle\n";

struct Device {
    std::int32_t width = 240;
    std::int32_t height = 320;
    std::int32_t dpi = 96;
    std::int32_t rotation = 0;
    bool shippedData = false; // the generated program folder in place of the small archive
};

inline std::string CaseName(const Device& d) {
    return support::DeviceCaseName(d.width, d.height, d.dpi, d.rotation);
}

// Names a table's cases by their device.
struct DeviceNamed {
    template <class Case> std::string operator()(const ::testing::TestParamInfo<Case>& param) const {
        return CaseName(param.param.device);
    }
};

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override { Start(Device{}); }
    void TearDown() override { Stop(); }

    void Start(const Device& device) {
        s_current = this;
        sound.played.clear();
        sound.enabled = nullptr;
        commands.posted.clear();
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        state.emplace();
        home = fixtures::Folder("screens-" + test);
        ASSERT_FALSE(home.empty());
        state->UseUserFolders(home);
        const std::string folder = device.shippedData ? std::string(JW_PROGRAM_DIR) : home + "app/";
        if (!device.shippedData) {
            std::filesystem::create_directories(folder);
            ASSERT_TRUE(MakeProgramFolder(folder));
        }
        SetAppDirectory(CString::FromUtf8(folder));
        state->SetDevice(device.width, device.height, device.dpi);
        state->UseVirtualClock();

        app = std::make_unique<CGameApp>();
        ASSERT_EQ(app->CreateMainWindow({}, &screen), S_OK);
        EXPECT_EQ(app->ApplyFullScreen(), S_OK);
        if (device.rotation != 0) {
            ASSERT_EQ(app->GetDisplay()->SetRotation(device.rotation), S_OK);
        }
        // What the loading thread does at start-up, then the texts of the tests.
        ASSERT_EQ(app->LoadData(), S_OK);
        app->GetLanguage().LoadLanguageText(TEXTS);
        app->PumpReadyMessages();
    }

    void Stop() {
        app.reset();
        state.reset();
        s_current = nullptr;
    }

    // Starts again on another device.
    void Restart(const Device& device) {
        Stop();
        Start(device);
    }

    ScreenContext Context() {
        return {app->GetGraphics(), app->GetLanguage(), sound,
                app->GetBoard(),    commands,           app->GetSettings(),
                app->GetLayouts(),  app->GetTileSets(), app->GetDisplay(),
                app->GetHandover()};
    }

    // The screen, made by the module switch with this test's recorders, then drawn.
    template <class Screen> Screen* Show() {
        const std::uint32_t id = Screen::ID;
        state->ReplaceModule(ReplaceModuleFactory, id,
                             [] { return static_cast<CModule*>(new Screen(s_current->Context())); });
        EXPECT_EQ(app->SwitchModule(id), S_OK);
        app->PumpReadyMessages();
        return dynamic_cast<Screen*>(app->GetCurrentModule());
    }

    // A tap at a physical point of the screen, as the stylus gives it.
    void Tap(std::int32_t x, std::int32_t y) {
        app->WindowProc(WM_LBUTTONDOWN, 0, MakePointParam(x, y));
        app->WindowProc(WM_LBUTTONUP, 0, MakePointParam(x, y));
        app->PumpReadyMessages();
    }
    // A tap at a logical point, turned to the physical screen.
    void TapLogical(std::int32_t x, std::int32_t y) {
        std::int32_t w = 0, h = 0;
        ASSERT_EQ(app->GetDisplay()->GetLogicalSize(w, h), S_OK);
        const Point p = LogicalToPhysical(app->GetDisplay()->GetEffectiveRotation(), w, h, Point{x, y});
        Tap(p.x, p.y);
    }
    // The desktop's wheel at a logical point.
    void WheelLogical(std::int32_t x, std::int32_t y, std::int32_t notches) {
        std::int32_t w = 0, h = 0;
        ASSERT_EQ(app->GetDisplay()->GetLogicalSize(w, h), S_OK);
        const Point p = LogicalToPhysical(app->GetDisplay()->GetEffectiveRotation(), w, h, Point{x, y});
        app->WindowProc(WM_MOUSEWHEEL, MakeWheelParam(notches), MakePointParam(p.x, p.y));
        app->PumpReadyMessages();
    }
    // Lets ms of virtual time pass, delivering what falls due.
    void RunFor(std::uint64_t ms) {
        support::RunVirtualTime(ms, [this] { app->PumpReadyMessages(); });
    }
    // A key as the window sends it: the key, then the character it types.
    void Key(std::uint32_t key) {
        app->WindowProc(WM_KEYDOWN, key, 0);
        if (const char16_t c = KeyCharacter(key))
            app->WindowProc(WM_CHAR, c, 0);
        app->PumpReadyMessages();
    }
    // A tap in the middle of a control.
    void TapMiddle(const CControl& control) {
        const Rect& r = control.GetRect();
        TapLogical((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

    inline static ScreenTest* s_current = nullptr;
    std::optional<support::ProgramState> state;
    std::string home;
    CHeadlessScreen screen;
    std::unique_ptr<CGameApp> app;
    RecordingSound sound;
    RecordingCommands commands;
};

// One program per case of a table, started on the case's device.
template <class Case> class ScreenCaseTest : public ScreenTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override { Start(this->GetParam().device); }
};

// The colour is near the expected one (the pictures are JPEG files).
inline bool Near(std::uint32_t rgb, std::uint32_t expected) {
    for (int shift : {0, 8, 16}) {
        const int a = int((rgb >> shift) & 0xFF), b = int((expected >> shift) & 0xFF);
        if (a - b > 12 || b - a > 12)
            return false;
    }
    return true;
}

} // namespace screentest
