#include "app/CGameApp.h"

#include "game/BuiltInLayout.h"
#include "platform/CMessageQueue.h"
#include "platform/Clock.h"
#include "platform/DeviceProfile.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/Memory.h"
#include "platform/MessageBox.h"
#include "platform/headless/CHeadlessScreen.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> g_boxes;

void RecordBox(const CString& text, const CString& caption, std::uint32_t flags) {
    g_boxes.push_back(caption.ToUtf8() + "|" + text.ToUtf8() + "|" + std::to_string(flags));
}

std::string ReadFile(const CString& path) {
    std::ifstream in(path.ToUtf8(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class GameAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The user's own folders stay out of it.
        home = std::string(JW_TEST_SCRATCH) + "gameapp-home-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        fs::remove_all(home);
        fs::create_directories(home);
        for (const char* v : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME"})
            setenv(v, (home + v).c_str(), 1);
        saved = GetDeviceProfile();
        savedFolder = GetAppDirectory();
        CMessageQueue::Instance().Reset();
        UseVirtualClock(true);
        g_boxes.clear();
        SetMessageBoxHandler(RecordBox);
    }
    void TearDown() override {
        SetMessageBoxHandler(nullptr);
        SetAvailableMemoryOverride(std::nullopt);
        SetAppDirectory(savedFolder);
        SetDeviceProfile(saved);
        CMessageQueue::Instance().Reset();
        UseVirtualClock(false);
    }
    // A program folder holding exactly these files.
    void UseFolder(const std::string& name, std::initializer_list<const char*> files) {
        // CTest runs the tests side by side: each has folders of its own.
        const std::string folder = home + "app-" + name + "/";
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const char* f : files)
            fixtures::WriteFile(folder + f, fixtures::TinyZip());
        SetAppDirectory(CString::FromUtf8(folder));
    }
    void UseDpi(int dpi) {
        DeviceProfile p;
        p.dpiX = p.dpiY = dpi;
        SetDeviceProfile(p);
    }
    // A started application whose data folders are this test's own.
    void Start(CGameApp& a, CHeadlessScreen& s) {
        UseFolder("start", {"graph.dat", "snd.dat", "default.jwt"});
        UseDpi(96);
        ASSERT_EQ(a.CreateMainWindow({}, &s), S_OK);
    }
    std::string home;
    DeviceProfile saved;
    CString savedFolder;
    CHeadlessScreen screen;
    CGameApp app;
};

TEST_F(GameAppTest, MemoryMustExceedTheFloorOfTheScreen) {
    struct Case {
        int dpi;
        std::uint64_t bytes;
        HRESULT result;
    } cases[] = {
        {96, 5u << 20, E_FAIL},  {96, (5u << 20) + 1, S_OK},    {129, (5u << 20) + 1, S_OK},
        {130, 8u << 20, E_FAIL}, {192, (5u << 20) + 1, E_FAIL}, {192, (8u << 20) + 1, S_OK},
    };
    UseFolder("memory", {"graph.dat", "snd.dat", "default.jwt"});
    for (const Case& c : cases) {
        UseDpi(c.dpi);
        CHeadlessScreen s;
        CGameApp a;
        SetAvailableMemoryOverride(c.bytes);
        g_boxes.clear();
        EXPECT_EQ(a.CreateMainWindow({}, &s), c.result) << c.dpi << " " << c.bytes;
        if (Failed(c.result))
            EXPECT_EQ(g_boxes,
                      (std::vector<std::string>{"Error|Not enough memory to start Jadewick CE!\n|16"}));
        else
            EXPECT_TRUE(g_boxes.empty());
    }
}

// Missing or damaged alike: a file that does not open as an archive breaks the installation.
TEST_F(GameAppTest, EachInstallationFileIsNeeded) {
    UseDpi(96);
    const char* all[] = {"graph.dat", "snd.dat", "default.jwt"};
    const std::string good = fixtures::TinyZip();
    const std::optional<std::string> faults[] = {std::nullopt, "", "PK\x03\x04 and garbage",
                                                 good.substr(0, good.size() - 10)};
    for (const char* broken : all) {
        for (const std::optional<std::string>& fault : faults) {
            UseFolder("install", {});
            for (const char* f : all) {
                const std::string path = (GetAppDirectory() + CString::FromUtf8(f)).ToUtf8();
                if (f != broken || fault)
                    fixtures::WriteFile(path, f != broken ? good : *fault);
            }
            g_boxes.clear();
            EXPECT_EQ(app.CheckInstallation(), E_FAIL) << broken << " " << fault.value_or("missing");
            EXPECT_EQ(g_boxes,
                      (std::vector<std::string>{
                          "Error|Jadewick CE installation is broken!\nPlease reinstall the program|16"}));
        }
    }
    UseFolder("install", {"graph.dat", "snd.dat", "default.jwt"});
    EXPECT_EQ(app.CheckInstallation(), S_OK);
}

TEST_F(GameAppTest, DenseScreensUseTheirOwnPicturesOrTheOrdinaryOnesEnlarged) {
    enum Hi { ABSENT, PRESENT, DAMAGED };
    struct Case {
        int dpi;
        Hi hi;
        const char* archive;
        int scale;
    } cases[] = {
        {96, PRESENT, "graph.dat", 1}, {129, PRESENT, "graph.dat", 1}, {130, PRESENT, "graph_hi.dat", 1},
        {192, ABSENT, "graph.dat", 2}, {192, DAMAGED, "graph.dat", 2},
    };
    for (const Case& c : cases) {
        if (c.hi == PRESENT)
            UseFolder("hi", {"graph.dat", "graph_hi.dat", "snd.dat", "default.jwt"});
        else
            UseFolder("nohi", {"graph.dat", "snd.dat", "default.jwt"});
        if (c.hi == DAMAGED)
            fixtures::WriteFile((GetAppDirectory() + u"graph_hi.dat").ToUtf8(), "not an archive");
        UseDpi(c.dpi);
        CHeadlessScreen s;
        CGameApp a;
        ASSERT_EQ(a.CreateMainWindow({}, &s), S_OK);
        EXPECT_EQ(a.GetGraphics().GetArchive(), GetAppDirectory() + CString::FromUtf8(c.archive)) << c.dpi;
        EXPECT_EQ(a.GetGraphics().GetScale(), static_cast<std::uint32_t>(c.scale)) << c.dpi;
    }
}

TEST_F(GameAppTest, ExitWritesTheGameAndTheScoresThatWereLoaded) {
    Start(app, screen);
    ASSERT_EQ(app.LoadData(), S_OK); // neither file exists yet: an empty game and table
    ASSERT_EQ(app.OnExit(), S_OK);
    EXPECT_TRUE(FileExists(CGameApp::GetGameFilePath()));
    EXPECT_TRUE(FileExists(CGameApp::GetScoreFilePath()));
}

// An exit before the loading thread read the files must not replace them with empty state.
TEST_F(GameAppTest, ExitWithoutALoadKeepsTheStoredFiles) {
    Start(app, screen);
    fs::create_directories(home + "XDG_DATA_HOME/jadewick");
    std::ofstream(CGameApp::GetGameFilePath().ToUtf8()) << "the player's game";
    std::ofstream(CGameApp::GetScoreFilePath().ToUtf8()) << "the player's scores";
    ASSERT_EQ(app.OnExit(), S_OK);
    EXPECT_EQ(ReadFile(CGameApp::GetGameFilePath()), "the player's game");
    EXPECT_EQ(ReadFile(CGameApp::GetScoreFilePath()), "the player's scores");
}

// A settings store that cannot be written costs neither the game nor the
// scores, and is no reason for an error message at exit.
TEST_F(GameAppTest, UnwritableSettingsStillSaveTheGameAndScores) {
    Start(app, screen);
    ASSERT_EQ(app.LoadData(), S_OK);
    // A file where the settings folder should be.
    fs::remove_all(home + "XDG_CONFIG_HOME");
    std::ofstream(home + "XDG_CONFIG_HOME") << "";
    EXPECT_EQ(app.SaveAll(), E_FAIL);
    EXPECT_TRUE(FileExists(CGameApp::GetGameFilePath()));
    EXPECT_TRUE(FileExists(CGameApp::GetScoreFilePath()));
    fs::remove(CGameApp::GetGameFilePath().ToUtf8());
    EXPECT_EQ(app.OnExit(), S_OK);
    EXPECT_TRUE(FileExists(CGameApp::GetGameFilePath()));
}

// A layout file that loads but cannot be dealt (a position listed twice)
// leaves the game in progress, its layout and its id as they were.
TEST_F(GameAppTest, NewGameOnAnUndealableLayoutKeepsTheGameInProgress) {
    Start(app, screen);
    // The player's own layouts live in the data folder, which the catalogue walks.
    const std::string path = home + "XDG_DATA_HOME/jadewick/twice.jwl";
    fs::create_directories(home + "XDG_DATA_HOME/jadewick");
    const auto& positions = BuiltInLayoutPositions();
    std::string xml = "<layout xmlns:jw=\"urn:x\"><jw:name>Twice</jw:name><jw:tiles>";
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const TilePos p = positions[i == 143 ? 0 : i];
        xml += "<t i=\"" + std::to_string(p.x) + "\" j=\"" + std::to_string(p.y) + "\" k=\"" +
               std::to_string(p.z) + "\"/>";
    }
    xml += "</jw:tiles></layout>";
    std::ofstream(path) << xml;
    ASSERT_EQ(app.LoadData(), S_OK);
    ASSERT_GE(FindEntry(app.GetLayouts(), CString::FromUtf8(path)), 1);

    ASSERT_EQ(app.GetBoard().StartNewGame(), S_OK);
    const TileGrid before = app.GetBoard().Grid();
    const CString idBefore = app.GetBoard().LayoutId();
    app.GetSettings().layoutName = CString::FromUtf8(path);
    EXPECT_EQ(app.StartNewGameFromSettings(), E_FAIL);
    EXPECT_EQ(app.GetBoard().Grid().cells, before.cells);
    EXPECT_EQ(app.GetBoard().LayoutId(), idBefore);
    EXPECT_NE(app.GetBoard().Layout().name, u"Twice");
}

// A layout that is no longer in the catalogue: the game is dealt on the
// built-in layout, and that is what the saved game records.
TEST_F(GameAppTest, NewGameOnAVanishedLayoutUsesTheBuiltInOne) {
    Start(app, screen);
    ASSERT_EQ(app.LoadData(), S_OK);
    app.GetSettings().layoutName = u"/no/longer/here.jwl";
    (void)app.StartNewGameFromSettings(); // no game screen in this test: the switch fails, the deal stands
    EXPECT_EQ(app.GetBoard().LayoutId(), u"*default*");
    EXPECT_EQ(app.GetBoard().GetGameState(), GAME_PLAYING);
}

} // namespace
