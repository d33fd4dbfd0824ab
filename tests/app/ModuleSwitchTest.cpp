/*
 * Runs a real CGameApp on a headless screen and checks how it switches between screens, falls back
 * when one fails, turns the display and exits. The screens are fakes built by replaced factories;
 * they log their calls to g_log and return the results a test has put in g_createResult and
 * g_destroyResult. SetUp brings the program to the intro screen and then empties the log, so a
 * test sees only the events it causes itself. Tests act through Command, or through SwitchModule
 * where the returned status matters.
 */
#include "app/CGameApp.h"
#include "app/ModuleFactory.h"

#include "platform/Folders.h"
#include "platform/headless/CHeadlessScreen.h"
#include "support/Fixtures.h"
#include "support/ProgramState.h"
#include "ui/CModule.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What the fake screens did, in order: "create 3", "destroy 3", "delete 3", "size 3 640x480".
std::vector<std::string> g_log;
// Indexed by module id, so a faked module's id must be below 8. Zero is S_OK: a fake succeeds
// unless a test says otherwise.
HRESULT g_createResult[8] = {};
HRESULT g_destroyResult[8] = {};

// Logging the destructor apart from OnDestroy lets a test tell a screen that was only asked to
// close from one that was really freed.
class FakeModule : public CModule {
public:
    explicit FakeModule(std::uint32_t id) : CModule(id) {}
    ~FakeModule() override { g_log.push_back("delete " + std::to_string(GetId())); }
    HRESULT OnCreate() override {
        g_log.push_back("create " + std::to_string(GetId()));
        return g_createResult[GetId()];
    }
    HRESULT OnDestroy() override {
        g_log.push_back("destroy " + std::to_string(GetId()));
        return g_destroyResult[GetId()];
    }
    HRESULT OnSize(std::int32_t w, std::int32_t h) override {
        g_log.push_back("size " + std::to_string(GetId()) + " " + std::to_string(w) + "x" +
                        std::to_string(h));
        return S_OK;
    }
};

// A factory takes no arguments, so the id has to be a template parameter: each id gets its own
// plain function. The caller owns the returned object.
template <std::uint32_t Id> CModule* MakeFake() {
    return new FakeModule(Id);
}
CModule* NoMemory() {
    return nullptr;
}

class ModuleSwitchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One folder per test. For a parameterized test the name contains a slash, as in
        // "EndsTheProgramInOrder/ScreenFails", which gives a nested folder; create_directories
        // makes the levels in between.
        home = std::string(JW_TEST_SCRATCH) + "switch-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        fs::remove_all(home);
        fs::create_directories(home + "app");
        for (const char* f : {"graph.dat", "snd.dat", "default.jwt"})
            fixtures::WriteFile(home + "app/" + f, fixtures::TinyZip());
        state.UseUserFolders(home);
        SetAppDirectory(CString::FromUtf8(home + "app/"));
        state.SetDevice(240, 320, 96);
        state.UseVirtualClock();
        g_log.clear();
        // The result arrays are globals that outlive the fixture, so an E_FAIL set by one test
        // would otherwise reach the next one in the same process.
        for (HRESULT& r : g_createResult)
            r = S_OK;
        for (HRESULT& r : g_destroyResult)
            r = S_OK;
        // Must come before the first SwitchModule below, or the intro would be the real screen and
        // log nothing.
        state.ReplaceModule(ReplaceModuleFactory, MODULE_INTRO, MakeFake<MODULE_INTRO>);
        state.ReplaceModule(ReplaceModuleFactory, MODULE_MENU, MakeFake<MODULE_MENU>);
        state.ReplaceModule(ReplaceModuleFactory, MODULE_GAME, MakeFake<MODULE_GAME>);
        state.ReplaceModule(ReplaceModuleFactory, MODULE_OPTIONS, MakeFake<MODULE_OPTIONS>);

        app = std::make_unique<CGameApp>();
        ASSERT_EQ(app->CreateMainWindow({}, &screen), S_OK);
        EXPECT_EQ(app->ApplyFullScreen(), S_OK);
        ASSERT_EQ(app->SwitchModule(MODULE_INTRO), S_OK);
        g_log.clear();
    }
    std::uint32_t CurrentId() const { return app->GetCurrentModule() ? app->GetCurrentModule()->GetId() : 0; }
    void Command(std::uint32_t code) {
        CCommand c;
        c.code = code;
        // A failed switch is what several tests look at: its fall-back.
        (void)app->OnCommand(&c);
    }

    // Members are destroyed in reverse order: app goes first, while the screen it holds a pointer
    // to and the replaced program state still exist.
    support::ProgramState state;
    std::string home;
    CHeadlessScreen screen;
    std::unique_ptr<CGameApp> app;
};

TEST_F(ModuleSwitchTest, SwitchReplacesTheScreenAndPostingTheMenuTwiceMakesItTwice) {
    Command(CMD_MAIN_MENU);
    // The menu is already current here, yet it is destroyed and built anew: there is no shortcut
    // for switching to the same module.
    Command(CMD_MAIN_MENU);
    // Created with an empty rectangle, then given the whole screen.
    EXPECT_EQ(g_log, (std::vector<std::string>{"destroy 1", "delete 1", "create 3", "size 3 0x0",
                                               "size 3 240x320", "destroy 3", "delete 3", "create 3",
                                               "size 3 0x0", "size 3 240x320"}));
    EXPECT_EQ(CurrentId(), MODULE_MENU);
    EXPECT_EQ(app->GetRootControl(), app->GetCurrentModule());
    EXPECT_TRUE(app->GetCurrentModule()->GetFlags() & CControl::FLAG_VISIBLE);
}

TEST_F(ModuleSwitchTest, ScreenThatCannotCloseStaysCurrent) {
    g_destroyResult[MODULE_INTRO] = E_FAIL;
    CModule* intro = app->GetCurrentModule();
    EXPECT_EQ(app->SwitchModule(MODULE_MENU), E_FAIL);
    EXPECT_EQ(app->GetCurrentModule(), intro);
    EXPECT_EQ(app->GetRootControl(), intro);
    // The switch stops at the refused close: the intro is not deleted, and no menu is created.
    EXPECT_EQ(g_log, (std::vector<std::string>{"destroy 1"}));
}

TEST_F(ModuleSwitchTest, ScreenThatCannotBeShownFallsBackToTheMenu) {
    g_createResult[MODULE_OPTIONS] = E_FAIL;
    Command(CMD_OPTIONS);
    EXPECT_EQ(CurrentId(), MODULE_MENU);
    EXPECT_EQ(app->GetRootControl(), app->GetCurrentModule());
    EXPECT_NE(app->GetMainWindow(), NO_WINDOW);
}

// Without even the menu the program ends through the normal exit path, with
// the failure's message, instead of a dead screen: a screen that fails ends
// it with E_FAIL, one that cannot be allocated with E_OUTOFMEMORY.
struct NoScreenCase {
    // Becomes the test's name suffix, so only letters, digits and underscores will do.
    const char* name;
    ModuleFactory gameFactory;
    HRESULT status;
};

class NoScreenAtAll : public ModuleSwitchTest, public ::testing::WithParamInterface<NoScreenCase> {};

TEST_P(NoScreenAtAll, EndsTheProgramInOrder) {
    state.ReplaceModule(ReplaceModuleFactory, MODULE_GAME, GetParam().gameFactory);
    // The fall-back fails too, in both cases. With "ScreenFails" the game gives E_FAIL and the
    // menu then runs out of memory, yet E_FAIL is expected at exit: the first failure counts, not
    // the last.
    state.ReplaceModule(ReplaceModuleFactory, MODULE_MENU, NoMemory);
    g_createResult[MODULE_GAME] = E_FAIL;
    Command(CMD_CONTINUE_GAME);
    EXPECT_EQ(app->GetCurrentModule(), nullptr);
    EXPECT_EQ(app->GetMainWindow(), NO_WINDOW) << "the window closed";
    EXPECT_EQ(app->OnExit(), GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(ModuleSwitchTest, NoScreenAtAll,
                         ::testing::Values(NoScreenCase{"ScreenFails", MakeFake<MODULE_GAME>, E_FAIL},
                                           NoScreenCase{"NoMemory", NoMemory, E_OUTOFMEMORY}),
                         [](const ::testing::TestParamInfo<NoScreenCase>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(ModuleSwitchTest, OrientationCommandsTurnTheScreenAndAreRemembered) {
    Command(CMD_ORIENTATION_90);
    EXPECT_EQ(app->GetDisplay()->GetEffectiveRotation(), 90);
    EXPECT_EQ(app->GetSettings().orientation, 90);
    // A single size entry, with no create or destroy: the current screen is kept and only resized,
    // from 240x320 to 320x240.
    EXPECT_EQ(g_log, (std::vector<std::string>{"size 1 320x240"}));
    Rect r = app->GetCurrentModule()->GetRect();
    EXPECT_EQ(r, (Rect{0, 0, 320, 240}));
    Command(CMD_ORIENTATION_0);
    EXPECT_EQ(app->GetSettings().orientation, 0);
    EXPECT_EQ(app->GetCurrentModule()->GetRect(), (Rect{0, 0, 240, 320}));
}

TEST_F(ModuleSwitchTest, UnknownCommandChangesNothing) {
    CModule* intro = app->GetCurrentModule();
    Command(999);
    EXPECT_EQ(app->GetCurrentModule(), intro);
    // The empty log also rules out a resize, which the pointer comparison alone would miss.
    EXPECT_TRUE(g_log.empty());
}

// The loading thread hands over by one command: the menu, or the options
// screen when no tile set could be loaded.
TEST_F(ModuleSwitchTest, LoadingEndsOnTheOptionsScreenWithoutATileSet) {
    Command(CMD_START_LOADING);
    // Wait first, then pump: pumping while the thread still runs could find its command not yet
    // posted and leave the intro current.
    app->WaitForLoading();
    app->PumpReadyMessages();
    EXPECT_EQ(CurrentId(), MODULE_OPTIONS); // the empty default.jwt is no tile set
}

// A close while the loading thread still runs: the exit path waits for it
// and then writes what it loaded, never half-filled services.
TEST_F(ModuleSwitchTest, ExitDuringLoadingWaitsForTheLoadingThread) {
    Command(CMD_START_LOADING);
    // No WaitForLoading before this call, on purpose: OnExit itself has to do the waiting.
    ASSERT_EQ(app->OnExit(), S_OK);
    EXPECT_TRUE(fs::exists(CGameApp::GetGameFilePath().ToUtf8()));
    EXPECT_TRUE(fs::exists(CGameApp::GetScoreFilePath().ToUtf8()));
}

} // namespace
