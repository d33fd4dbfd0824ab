// The program killed (SIGKILL) at 200 moments spread over its saves, those
// made as it is played and those at its exit: every stored file is always the
// complete old one or the complete new one, and the next start leaves no
// temporary file behind.
#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

constexpr int KILLS = 200;
constexpr int WORKERS = 8;
const char* const STORED[] = {"config/jadewick/settings.conf", "data/jadewick/jwcestat.dat",
                              "data/jadewick/jwcescores.dat"};
// The first save: the new game, saved as it is played.
constexpr char SAVES_START[] = "Info: CAutoSave: ";
constexpr char SAVES_END[] = "Info: CGameApp::SaveAll ended\n";
// New game in the menu of the 480 x 640 screen deals a game: the saved game and
// the score table change; the settings are written in their own form.
constexpr char NEW_GAME[] = "wait 3000\ntap 240 280\nwait 500\nclose\n";

// A headless run in home with the script on standard input and, with trace,
// the trace read from standard error as it comes.
class HeadlessRun : public ChildProcess {
public:
    HeadlessRun(const std::string& home, const std::string& script, bool trace)
        : ChildProcess(home, Arguments(trace), true, home, trace) {
        Write(script);
        CloseStdin();
    }
    bool WaitFor(const std::string& text) { return WaitForStderr(text, std::chrono::minutes(1)); }

private:
    static std::vector<std::string> Arguments(bool trace) {
        std::vector<std::string> args{"--headless", "--seed", "7", "--script", "-"};
        if (trace)
            args.insert(args.end(), {"--trace", "-"});
        return args;
    }
};

std::vector<std::string> TemporaryFiles(const std::string& home) {
    static const std::regex temporary(
        R"(\.(settings\.conf|jwcestat\.dat|jwcescores\.dat)\.jwsave-[A-Za-z0-9]{6})");
    std::vector<std::string> found;
    for (const char* folder : {"config/jadewick", "data/jadewick"}) {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(home + folder, ec)) {
            if (std::regex_match(e.path().filename().string(), temporary))
                found.push_back(e.path().string());
        }
    }
    return found;
}

class ExitKillTest : public ::testing::Test {
protected:
    void SetUp() override {
        base = std::string(JW_TEST_SCRATCH) + "exit-kill/";
        fs::remove_all(base);
        // The old files: what an earlier run left, the settings in a form of
        // their own so that the new ones differ.
        const std::string first = base + "first/";
        HeadlessRun run(first, "wait 3000\nclose\n", false);
        ASSERT_EQ(run.Wait(), 0) << run.Stderr();
        for (const char* f : STORED)
            oldFiles.push_back(ChildProcess::Read(first + f));
        oldFiles[0] = "# the player's own settings\n" + oldFiles[0];
    }
    void Seed(const std::string& home) {
        for (std::size_t i = 0; i < std::size(STORED); ++i) {
            fs::create_directories(fs::path(home + STORED[i]).parent_path());
            std::ofstream(home + STORED[i], std::ios::binary) << oldFiles[i];
        }
    }

    std::string base;
    std::vector<std::string> oldFiles, newFiles;
};

TEST_F(ExitKillTest, EveryStoredFileIsTheOldOrTheNewOne) {
    // The new files, and how long the saves take (the middle of three runs,
    // as a sync to the disk may be slow once), from runs that are not killed.
    std::vector<std::chrono::nanoseconds> takes;
    for (int i = 0; i < 3; ++i) {
        const std::string home = base + "whole-" + std::to_string(i) + "/";
        Seed(home);
        HeadlessRun run(home, NEW_GAME, true);
        ASSERT_TRUE(run.WaitFor(SAVES_START)) << run.Stderr();
        const auto start = SteadyClock::now();
        ASSERT_TRUE(run.WaitFor(SAVES_END));
        takes.push_back(SteadyClock::now() - start);
        ASSERT_EQ(run.Wait(), 0) << run.Stderr();
        std::vector<std::string> files;
        for (const char* f : STORED)
            files.push_back(ChildProcess::Read(home + f));
        if (newFiles.empty())
            newFiles = files;
        ASSERT_EQ(files, newFiles) << "the same script and seed write the same files";
    }
    std::sort(takes.begin(), takes.end());
    const std::chrono::nanoseconds saves = takes[1];
    for (std::size_t i = 0; i < std::size(STORED); ++i)
        ASSERT_NE(oldFiles[i], newFiles[i]) << STORED[i];

    std::mutex mutex;
    std::vector<std::string> faults;
    int allOld = 0, allNew = 0, mixed = 0, leftTemporary = 0;
    const auto worker = [&](int w) {
        std::mt19937 random(static_cast<std::uint32_t>(w));
        // Spread over the saves and a little past them.
        std::uniform_int_distribution<std::int64_t> delay(0, saves.count() * 5 / 4);
        for (int k = w; k < KILLS; k += WORKERS) {
            const std::string home = base + "kill-" + std::to_string(k) + "/";
            Seed(home);
            std::string fault;
            int news = 0;
            {
                HeadlessRun run(home, NEW_GAME, true);
                if (!run.WaitFor(SAVES_START)) {
                    fault = "the saves never started: " + run.Stderr().substr(0, 2000);
                } else {
                    std::this_thread::sleep_for(std::chrono::nanoseconds(delay(random)));
                    run.Signal(SIGKILL);
                    (void)run.Wait();
                }
            }
            for (std::size_t i = 0; i < std::size(STORED) && fault.empty(); ++i) {
                const std::string now = ChildProcess::Read(home + STORED[i]);
                if (now == newFiles[i])
                    ++news;
                else if (now != oldFiles[i])
                    fault = std::string(STORED[i]) + " is neither the old nor the new file (" +
                            std::to_string(now.size()) + " bytes)";
            }
            const bool temporary = !TemporaryFiles(home).empty();
            if (fault.empty() && temporary) {
                // The next start cleans up, and its own exit leaves nothing either.
                HeadlessRun next(home, "", false);
                if (next.Wait() != 0)
                    fault = "the next start failed: " + next.Stderr();
                else if (const auto left = TemporaryFiles(home); !left.empty())
                    fault = "the next start left " + left.front();
            }
            std::lock_guard lock(mutex);
            if (!fault.empty())
                faults.push_back("kill " + std::to_string(k) + ": " + fault);
            (news == 0 ? allOld : news == 3 ? allNew : mixed)++;
            leftTemporary += temporary ? 1 : 0;
            fs::remove_all(home);
        }
    };
    std::vector<std::thread> threads;
    for (int w = 0; w < WORKERS; ++w)
        threads.emplace_back(worker, w);
    for (std::thread& t : threads)
        t.join();

    for (const std::string& f : faults)
        ADD_FAILURE() << f;
    std::printf("saves take %lld us; of %d kills %d left the old files, %d the new ones, %d some of each; "
                "%d left temporary files\n",
                static_cast<long long>(saves.count() / 1000), KILLS, allOld, allNew, mixed, leftTemporary);
    // The kills fell before, during and after the saves.
    EXPECT_GT(allOld, 0);
    EXPECT_GT(allNew + mixed, 0);
}

} // namespace
