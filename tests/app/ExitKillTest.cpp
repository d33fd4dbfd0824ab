// The program killed (SIGKILL) at 200 moments spread over its exit saves:
// every stored file is always the complete old one or the complete new one,
// and the next start leaves no temporary file behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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

extern char** environ;

namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

constexpr int KILLS = 200;
constexpr int WORKERS = 8;
const char* const STORED[] = {"config/jadewick/settings.conf", "data/jadewick/jwcestat.dat",
                              "data/jadewick/jwcescores.dat"};
constexpr char SAVES_START[] = "Info: CGameApp::SaveAll started\n";
constexpr char SAVES_END[] = "Info: CGameApp::SaveAll ended\n";
// New game in the menu of the 480 x 640 screen deals a game: the saved game and
// the score table change; the settings are written in their own form.
constexpr char NEW_GAME[] = "wait 3000\ntap 240 280\nwait 500\nclose\n";

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A headless run with its own XDG folders below home, the script written to
// its standard input and, with trace, the trace read from its standard error.
class HeadlessRun {
public:
    HeadlessRun(const std::string& home, const std::string& script, bool trace) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string v = *e;
            if (v.rfind("XDG_", 0) != 0 && v.rfind("DISPLAY=", 0) != 0)
                env.push_back(v);
        }
        env.push_back("XDG_RUNTIME_DIR=" + home + "run");
        env.push_back("XDG_DATA_HOME=" + home + "data");
        env.push_back("XDG_CONFIG_HOME=" + home + "config");
        env.push_back("XDG_CACHE_HOME=" + home + "cache");
        fs::create_directories(home + "run");
        std::vector<std::string> args{
            std::string(JW_PROGRAM_DIR) + "jadewick", "--headless", "--seed", "7", "--script", "-"};
        if (trace) {
            args.push_back("--trace");
            args.push_back("-");
        }
        std::vector<char*> cargs, cenv;
        for (auto& a : args)
            cargs.push_back(a.data());
        cargs.push_back(nullptr);
        for (auto& e : env)
            cenv.push_back(e.data());
        cenv.push_back(nullptr);

        int in[2], err[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        if (posix_spawn(&m_pid, cargs[0], &actions, nullptr, cargs.data(), cenv.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(err[1]);
        [[maybe_unused]] const ssize_t n = write(in[1], script.data(), script.size());
        close(in[1]);
        m_err = err[0];
    }
    ~HeadlessRun() {
        if (m_pid > 0 && !m_done) {
            kill(m_pid, SIGKILL);
            Wait();
        }
        if (m_err >= 0)
            close(m_err);
    }
    HeadlessRun(const HeadlessRun&) = delete;
    HeadlessRun& operator=(const HeadlessRun&) = delete;

    // Reads standard error until text has come; false when the run ended first
    // or it took more than a minute.
    bool WaitFor(const std::string& text) {
        const auto end = SteadyClock::now() + std::chrono::minutes(1);
        while (m_seen.find(text) == std::string::npos) {
            pollfd p{m_err, POLLIN, 0};
            if (SteadyClock::now() > end || poll(&p, 1, 1000) < 0)
                return false;
            char buffer[65536];
            const ssize_t n = p.revents ? read(m_err, buffer, sizeof(buffer)) : 1;
            if (n <= 0)
                return false;
            if (p.revents)
                m_seen.append(buffer, static_cast<std::size_t>(n));
        }
        return true;
    }
    void Kill() { kill(m_pid, SIGKILL); }
    // Standard error is read to its end; the exit status, or -1 after a signal.
    int Wait() {
        if (!m_done && m_pid > 0) {
            WaitFor("\x01never");
            int status = 0;
            waitpid(m_pid, &status, 0);
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            m_done = true;
        }
        return m_status;
    }
    const std::string& Stderr() const { return m_seen; }

private:
    pid_t m_pid = -1;
    int m_err = -1;
    bool m_done = false;
    int m_status = -1;
    std::string m_seen;
};

std::vector<std::string> TemporaryFiles(const std::string& home) {
    static const std::regex temporary(R"((settings\.conf|jwcestat\.dat|jwcescores\.dat)\.[A-Za-z0-9]{6})");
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
            oldFiles.push_back(ReadFile(first + f));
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
    // The new files, and how long the saves take, from runs that are not killed.
    std::chrono::nanoseconds saves{0};
    for (int i = 0; i < 3; ++i) {
        const std::string home = base + "whole-" + std::to_string(i) + "/";
        Seed(home);
        HeadlessRun run(home, NEW_GAME, true);
        ASSERT_TRUE(run.WaitFor(SAVES_START)) << run.Stderr();
        const auto start = SteadyClock::now();
        ASSERT_TRUE(run.WaitFor(SAVES_END));
        saves = std::max(saves, SteadyClock::now() - start);
        ASSERT_EQ(run.Wait(), 0) << run.Stderr();
        std::vector<std::string> files;
        for (const char* f : STORED)
            files.push_back(ReadFile(home + f));
        if (newFiles.empty())
            newFiles = files;
        ASSERT_EQ(files, newFiles) << "the same script and seed write the same files";
    }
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
                    fault = "the exit saves never started: " + run.Stderr().substr(0, 2000);
                } else {
                    std::this_thread::sleep_for(std::chrono::nanoseconds(delay(random)));
                    run.Kill();
                    run.Wait();
                }
            }
            for (std::size_t i = 0; i < std::size(STORED) && fault.empty(); ++i) {
                const std::string now = ReadFile(home + STORED[i]);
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
