// The game is saved as it is played: killed with SIGKILL a second after a
// removal, after a won game's name was entered, or after the options closed,
// the next start finds what was played.
#include "ChildProcess.h"
#include "game/CBoard.h"
#include "game/SavedGame.h"
#include "platform/FileSystem.h"
#include "services/CSettings.h"
#include "support/Fixtures.h"
#include "support/ProgramState.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>

namespace {

#ifdef JW_PLAN_GAME

namespace fs = std::filesystem;

// The points of a planned game on the 240 x 320 screen at 96 dpi, where
// logical and physical points are the same.
struct Plan {
    unsigned seed = 0;
    int moves = 0;
    std::map<std::string, std::pair<int, int>> points;

    std::string Tap(const std::string& name) const {
        const auto& p = points.at(name);
        return "tap " + std::to_string(p.first) + " " + std::to_string(p.second) + "\n";
    }
    // Both tiles of move k, and the wait for the pair to go.
    std::string Pair(int k) const {
        return Tap("p" + std::to_string(k) + "a") + Tap("p" + std::to_string(k) + "b") + "wait 500\n";
    }
};

// kind: "win" (a line that clears the board) or "nomoves" (one that ends early,
// found sooner).
Plan MakePlan(const std::string& folder, const char* kind) {
    const std::string out = folder + "plan.txt";
    const std::string command = std::string(JW_PLAN_GAME) + " 1 '*default*' 240x320 " + kind + " > " + out;
    Plan plan;
    if (std::system(command.c_str()) != 0)
        return plan;
    std::istringstream in(ChildProcess::Read(out));
    for (std::string word; in >> word;) {
        if (word == "seed") {
            in >> plan.seed;
        } else if (word == "moves") {
            in >> plan.moves;
        } else if (word == "point") {
            std::string name;
            int x = 0, y = 0;
            in >> name >> x >> y;
            plan.points[name] = {x, y};
        } else {
            std::string rest;
            std::getline(in, rest);
        }
    }
    return plan;
}

// A headless run whose script comes from standard input, which stays open:
// the run waits there for more, with everything it was given played.
class PlayedRun : public ChildProcess {
public:
    PlayedRun(const std::string& home, unsigned seed)
        : ChildProcess(home,
                       {"--headless", "--device", "240x320@96", "--seed", std::to_string(seed), "--script",
                        "-", "--trace", "-"},
                       true, home, true) {}
    bool Saw(const std::string& text, int times = 1) {
        return WaitForStderr(text, std::chrono::minutes(1), times);
    }
    // A second after the moment the test is after, the power goes.
    void KillInASecond() {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        Signal(SIGKILL);
        (void)Wait();
    }
};

// The menu of a first start, and New game on it.
constexpr char NEW_GAME[] = "wait 3000\ntap 120 140\nwait 600\n";

class SaveAsYouPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        base = fixtures::Folder(std::string("save-as-you-play/") +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    std::string base;
};

TEST_F(SaveAsYouPlayTest, ARemovalIsThereAfterAKill) {
    const Plan plan = MakePlan(base, "nomoves");
    ASSERT_GE(plan.moves, 2) << "no plan";
    PlayedRun run(base, plan.seed);
    run.Write(std::string(NEW_GAME) + plan.Pair(1) + plan.Pair(2) + "wait 1000\n");
    ASSERT_TRUE(run.Saw("Info: Sound Manager: Playing remove.wav", 2)) << run.Stderr();
    run.KillInASecond();

    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(ReadWholeFile(CString::FromUtf8(base + "data/jadewick/jwcestat.dat"), bytes), S_OK);
    SavedGame saved;
    ASSERT_TRUE(saved.FromBytes(bytes));
    EXPECT_EQ(saved.gameState, GAME_PLAYING);
    EXPECT_EQ(saved.moves.size(), 2u);
    EXPECT_EQ(saved.tiles.size(), 140u);
}

TEST_F(SaveAsYouPlayTest, AWonGamesNameIsThereAfterAKill) {
    const Plan plan = MakePlan(base, "win");
    ASSERT_EQ(plan.moves, 72) << "no plan";
    PlayedRun run(base, plan.seed);
    std::string script = NEW_GAME;
    for (int k = 1; k <= plan.moves; ++k)
        script += plan.Pair(k);
    // Continue, then the name typed on the desktop's keyboard, Enter.
    script += "wait 1000\ntap 120 280\nwait 500\n";
    for (int i = 0; i < 20; ++i)
        script += "char #8\n";
    script += "char Ann\nchar #13\nwait 1000\n";
    run.Write(script);
    ASSERT_TRUE(run.Saw("Info: Sound Manager: Playing gamewon.wav")) << run.Stderr();
    ASSERT_TRUE(run.Saw("Info: CScoresModule::OnCreate")) << run.Stderr();
    run.KillInASecond();

    CScoreTable scores;
    ASSERT_EQ(scores.LoadScores(CString::FromUtf8(base + "data/jadewick/jwcescores.dat")), S_OK);
    const CLayoutScores* record = scores.Find(u"Turtle");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->played, 1u);
    EXPECT_EQ(record->won, 1u);
    EXPECT_FALSE(record->entries[0].empty);
    EXPECT_EQ(record->entries[0].playerName, u"Ann");
}

TEST_F(SaveAsYouPlayTest, TheOptionsAreThereAfterAKill) {
    PlayedRun run(base, 1);
    // Options, the sound switched off, back to the menu.
    run.Write("wait 3000\ntap 120 160\nwait 500\ntap 60 180\nwait 200\ntap 45 70\nwait 1000\n");
    ASSERT_TRUE(run.Saw("Info: COptionsModule::OnCreate")) << run.Stderr();
    ASSERT_TRUE(run.Saw("Info: CMenuModule::OnCreate", 2)) << run.Stderr();
    run.KillInASecond();

    support::ProgramState state;
    state.UseUserFolders(base);
    ::setenv("XDG_CONFIG_HOME", (base + "config").c_str(), 1);
    CSettings settings;
    ASSERT_EQ(settings.Load(), S_OK);
    EXPECT_FALSE(settings.sound);
}

#endif

} // namespace
