#include "app/CGameApp.h"

#include "game/BuiltInLayout.h"
#include "platform/DeviceProfile.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/Memory.h"
#include "platform/MessageBox.h"
#include "platform/headless/CHeadlessScreen.h"
#include "support/Fixtures.h"
#include "support/ProgramState.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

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
        state.UseUserFolders(home);
        state.UseVirtualClock();
        g_boxes.clear();
        SetMessageBoxHandler(RecordBox);
        state.AtEnd([] {
            SetMessageBoxHandler(nullptr);
            SetAvailableMemoryOverride(std::nullopt);
        });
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
    support::ProgramState state;
    std::string home;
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
// scores; the exit names what could not be saved, once every write was tried.
TEST_F(GameAppTest, FailedSavesAreAllTriedAndNamedAtExit) {
    Start(app, screen);
    ASSERT_EQ(app.LoadData(), S_OK);
    // A file where the settings folder should be.
    fs::remove_all(home + "XDG_CONFIG_HOME");
    std::ofstream(home + "XDG_CONFIG_HOME") << "";
    g_boxes.clear();
    EXPECT_EQ(app.OnExit(), STG_E_WRITEFAULT);
    EXPECT_TRUE(FileExists(CGameApp::GetGameFilePath()));
    EXPECT_TRUE(FileExists(CGameApp::GetScoreFilePath()));
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].rfind("Error|The settings could not be saved (" + home + "XDG_CONFIG_HOME", 0), 0u)
        << g_boxes[0];
    EXPECT_EQ(g_boxes[0].find("saved game"), std::string::npos);

    // Neither the game nor the scores replace a pipe in their place.
    for (const CString& path : {CGameApp::GetGameFilePath(), CGameApp::GetScoreFilePath()}) {
        fs::remove(path.ToUtf8());
        ASSERT_EQ(::mkfifo(path.ToUtf8().c_str(), 0600), 0);
    }
    g_boxes.clear();
    EXPECT_EQ(app.SaveAll(), E_FAIL);
    EXPECT_EQ(app.OnExit(), STG_E_WRITEFAULT);
    ASSERT_EQ(g_boxes.size(), 1u);
    for (const char* what :
         {"The settings could not", "The saved game could not", "The score table could not"})
        EXPECT_NE(g_boxes[0].find(what), std::string::npos) << g_boxes[0];
    EXPECT_TRUE(fs::is_fifo(CGameApp::GetGameFilePath().ToUtf8()));
    EXPECT_TRUE(fs::is_fifo(CGameApp::GetScoreFilePath().ToUtf8()));
}

// Runs the loading thread as the intro does, and the command it ends with,
// which brings the message about the stored files.
void LoadAsAtStart(CGameApp& a) {
    ASSERT_EQ(a.StartLoading(), S_OK);
    a.WaitForLoading();
    a.PumpReadyMessages();
}

// Stored files that are there but cannot be read (a pipe, a folder, which
// root cannot read either) are named at start and never replaced; the exit
// says they were not saved.
TEST_F(GameAppTest, UnreadableStoredFilesAreLeftAsTheyAre) {
    const std::string data = home + "XDG_DATA_HOME/jadewick/", config = home + "XDG_CONFIG_HOME/jadewick/";
    fs::create_directories(data + "jwcestat.dat");
    ASSERT_EQ(::mkfifo((data + "jwcescores.dat").c_str(), 0600), 0);
    fs::create_directories(config + "settings.conf");
    Start(app, screen);
    LoadAsAtStart(app);
    ASSERT_EQ(g_boxes.size(), 1u) << "one box at start";
    const std::string& box = g_boxes[0];
    EXPECT_EQ(box.rfind("Jadewick CE|", 0), 0u) << box;
    for (const char* what : {"The settings could not be read and was left as it is",
                             "The saved game could not be read and was left as it is",
                             "The score table could not be read and was left as it is ("})
        EXPECT_NE(box.find(what), std::string::npos) << what << "\n" << box;
    EXPECT_NE(box.find("jwcescores.dat: not a regular file"), std::string::npos) << box;

    g_boxes.clear();
    EXPECT_EQ(app.OnExit(), STG_E_WRITEFAULT);
    EXPECT_TRUE(fs::is_directory(data + "jwcestat.dat"));
    EXPECT_TRUE(fs::is_fifo(data + "jwcescores.dat"));
    EXPECT_TRUE(fs::is_directory(config + "settings.conf"));
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_NE(g_boxes[0].find("The saved game could not be saved"), std::string::npos) << g_boxes[0];
}

// A file that was read and refused is kept aside once, and so is one too
// large to be read at all; the exit then writes new ones, and a good file is
// left alone.
TEST_F(GameAppTest, RefusedStoredFilesAreKeptAside) {
    const std::string data = home + "XDG_DATA_HOME/jadewick/", config = home + "XDG_CONFIG_HOME/jadewick/";
    fs::create_directories(data);
    fs::create_directories(config);
    const struct {
        std::string path;
        std::string bytes;
    } stored[] = {
        {data + "jwcestat.dat", std::string(1024 * 1024 + 1, 'x')},
        {data + "jwcescores.dat", "not a score table"},
        {config + "settings.conf", "Sound=dword:0\n" + std::string(1024 * 1024, '#')},
    };
    for (const auto& f : stored)
        std::ofstream(f.path) << f.bytes;
    Start(app, screen);
    LoadAsAtStart(app);
    ASSERT_EQ(g_boxes.size(), 1u);
    for (const auto& f : stored) {
        EXPECT_NE(g_boxes[0].find("could not be used and was kept as " + f.path + ".damaged"),
                  std::string::npos)
            << g_boxes[0];
        EXPECT_EQ(ReadFile(CString::FromUtf8(f.path + ".damaged")), f.bytes) << f.path;
    }
    EXPECT_TRUE(app.GetSettings().sound) << "the settings of a damaged store are the defaults";
    g_boxes.clear();
    EXPECT_EQ(app.OnExit(), S_OK);
    EXPECT_TRUE(g_boxes.empty());
    CBoard board;
    EXPECT_EQ(board.LoadGameFile(CGameApp::GetGameFilePath()), S_OK);
    EXPECT_EQ(board.Scores().LoadScores(CGameApp::GetScoreFilePath()), S_OK);
    CSettings settings;
    EXPECT_EQ(settings.Load(), S_OK);
}

// A player who played the built-in layout in German and starts in English
// finds one record, under the English name, with the games of both.
TEST_F(GameAppTest, TheBuiltInLayoutKeepsOneScoreRecordWhateverTheLanguage) {
    state.SetLocale(nullptr, nullptr, "C");
    UseFolder("languages", {"graph.dat", "snd.dat", "default.jwt"});
    const std::string folder = home + "app-languages/";
    fixtures::WriteFile(folder + "english.lng", "default_layout_name=Turtle\n");
    fixtures::WriteFile(folder + "german.lng", "default_layout_name=Schildkr\u00f6te\n");
    CScoreEntry game;
    game.empty = false;
    // A file's moves are real ones: inside the grid, of kinds 1 to 42.
    game.moves.fill(
        {TilePos::At(0, 0, 0), TileCell::WithKind(1), TilePos::At(2, 0, 0), TileCell::WithKind(1)});
    game.playerName = u"Ute";
    game.time = {0, 0, 3, 0};
    CScoreTable stored;
    stored.CountPlayed(u"Schildkr\u00f6te");
    ASSERT_EQ(stored.AddScore(u"Schildkr\u00f6te", game), 0);
    game.playerName = u"Tom";
    game.time = {0, 0, 2, 0};
    stored.CountPlayed(u"Turtle");
    ASSERT_EQ(stored.AddScore(u"Turtle", game), 0);
    fs::create_directories(home + "XDG_DATA_HOME/jadewick");
    ASSERT_EQ(stored.SaveScores(CGameApp::GetScoreFilePath()), S_OK);
    UseDpi(96);
    ASSERT_EQ(app.CreateMainWindow({}, &screen), S_OK);
    ASSERT_EQ(app.LoadData(), S_OK);
    const CScoreTable& scores = app.GetBoard().Scores();
    ASSERT_EQ(scores.RecordCount(), 1u);
    const CLayoutScores* turtle = scores.Find(u"Turtle");
    ASSERT_NE(turtle, nullptr);
    EXPECT_EQ(turtle->entries[0].playerName, u"Tom");
    EXPECT_EQ(turtle->entries[1].playerName, u"Ute");
}

// What a save killed half-way left beside the stored files goes at the next
// start; the player's own copies beside them stay, and so does everything
// beside the file a linked settings file leads to.
TEST_F(GameAppTest, StartRemovesStaleTemporaryFilesAndNothingElse) {
    const std::string data = home + "XDG_DATA_HOME/jadewick/", config = home + "XDG_CONFIG_HOME/jadewick/";
    const std::string dotfiles = home + "dotfiles/";
    for (const std::string& folder : {data, config, dotfiles})
        fs::create_directories(folder);
    std::ofstream(dotfiles + "settings.conf") << "Sound=dword:1\n";
    fs::create_symlink(dotfiles + "settings.conf", config + "settings.conf");
    const std::vector<std::string> stale = {data + ".jwcestat.dat.jwsave-Ab12Cd",
                                            data + ".jwcescores.dat.jwsave-xY98zW",
                                            config + ".settings.conf.jwsave-q1W2e3"};
    const std::vector<std::string> kept = {
        data + "jwcescores.dat.backup",      data + "jwcestat.dat.before",
        data + "jwcescores.dat.2024v1",      data + "keep.Ab12Cd",
        data + ".jwcestat.dat.jwsave-Ab12C", config + "settings.conf.2024v1",
        dotfiles + "settings.conf.before",   dotfiles + ".settings.conf.jwsave-q1W2e3"};
    for (const auto& list : {stale, kept})
        for (const std::string& f : list)
            std::ofstream(f) << "half";
    Start(app, screen);
    for (const std::string& f : stale)
        EXPECT_FALSE(fs::exists(f)) << f;
    for (const std::string& f : kept)
        EXPECT_TRUE(fs::exists(f)) << f;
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

namespace {

// The first start follows the desktop's language, over the English texts: what
// the translation lacks shows in English. The next start keeps the choice.
TEST_F(GameAppTest, FirstStartTakesTheDesktopsLanguageOverEnglishAndKeepsIt) {
    UseFolder("language", {"graph.dat", "snd.dat", "default.jwt"});
    const std::string folder = GetAppDirectory().ToUtf8();
    fixtures::WriteFile(folder + "english.lng", "btn_new_game=New game\nbtn_exit=Exit\n");
    fixtures::WriteFile(folder + "german.lng", "btn_new_game=Neues Spiel\nbtn_exit=\n");
    fixtures::WriteFile(folder + "russian.lng", "btn_new_game=Новая игра\n");
    UseDpi(96);
    state.SetLocale(nullptr, nullptr, "de_DE.UTF-8");
    {
        CHeadlessScreen s;
        CGameApp a;
        ASSERT_EQ(a.CreateMainWindow({}, &s), S_OK);
        ASSERT_EQ(a.LoadData(), S_OK);
        EXPECT_EQ(a.GetLanguage().GetVariableText(LANG_BTN_NEW_GAME), u"Neues Spiel");
        EXPECT_EQ(a.GetLanguage().GetVariableText(LANG_BTN_EXIT), u"Exit");
        EXPECT_EQ(a.OnExit(), S_OK);
    }
    state.SetLocale(nullptr, "ru_RU.UTF-8", nullptr);
    CHeadlessScreen s;
    CGameApp a;
    ASSERT_EQ(a.CreateMainWindow({}, &s), S_OK);
    ASSERT_EQ(a.LoadData(), S_OK);
    EXPECT_EQ(a.GetSettings().languagePath.ToUtf8(), folder + "german.lng");
    EXPECT_EQ(a.GetLanguage().GetVariableText(LANG_BTN_NEW_GAME), u"Neues Spiel");
}

} // namespace
