#include "ChildProcess.h"
#include "game/CBoard.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

TEST(ProgramTest, HelpVersionAndBadOptions) {
    const std::string s = fixtures::Folder("program/options");
    {
        ChildProcess p(s + "help/", {"--help"});
        EXPECT_EQ(p.Wait(), 0);
        for (const char* option :
             {"--device", "--depth", "--system-rotation", "--zoom", "--seed", "--headless", "--script",
              "--trace", "--app-dir", "--window-system", "--version"})
            EXPECT_NE(p.Stdout().find(option), std::string::npos) << option;
    }
    {
        ChildProcess p(s + "version/", {"--version"});
        EXPECT_EQ(p.Wait(), 0);
        EXPECT_EQ(p.Stdout().rfind("Jadewick CE ", 0), 0u);
    }
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"--device", "480x640"}, "bad value '480x640' for --device"},
        {{"--depth=15"}, "bad value '15' for --depth"},
        {{"--seed"}, "--seed needs a value"},
        {{"--window-system", "wayland"}, "bad value 'wayland' for --window-system (expected x11 or sdl)"},
        {{"--seed", "0"}, "bad value '0' for --seed (expected a whole number from 1 to 4294967295; 0 would"},
        {{"--headless", "--script", "/nonexistent/script"}, "cannot read the script"},
        // Neither an endless device nor a folder is a script.
        {{"--headless", "--script", "/dev/zero"}, "cannot read the script /dev/zero: not a regular file"},
        {{"--headless", "--script", s}, "not a regular file"},
        // Smaller than the screens' design either way up, at its density.
        {{"--headless", "--device", "240x240@96"},
         "240x240 is too small at 96 dpi: the smallest that works is 240x320"},
        {{"--headless", "--device", "320x239@96"}, "the smallest that works is 240x320 (or 320x240)"},
        {{"--headless", "--device", "480x640@193"}, "the smallest that works is 483x643"},
    };
    int i = 0;
    for (const Case& c : cases) {
        ChildProcess p(s + "bad" + std::to_string(i++) + "/", c.args);
        EXPECT_EQ(p.Wait(), 2) << c.says;
        EXPECT_NE(p.Stderr().find(c.says), std::string::npos) << p.Stderr();
    }
}

TEST(ProgramTest, BadScriptLineIsNamedBeforeAnythingStarts) {
    const std::string s = fixtures::Folder("program/badscript");
    std::ofstream(s + "script.txt") << "wait 10\n# fine\ntap 10\n";
    ChildProcess p(s + "run/", {"--headless", "--script", s + "script.txt"});
    EXPECT_EQ(p.Wait(), 2);
    EXPECT_NE(p.Stderr().find("script.txt:3: usage: tap X Y"), std::string::npos) << p.Stderr();
}

// Each file the installation needs, missing alone: two messages, exit status 3.
TEST(ProgramTest, MissingInstallationFileStopsTheStart) {
    const char* all[] = {"graph.dat", "snd.dat", "default.jwt"};
    for (const char* missing : all) {
        const std::string s = fixtures::Folder(std::string("program/install-") + missing);
        std::vector<const char*> present;
        for (const char* f : all)
            if (f != missing)
                present.push_back(f);
        const std::string app = s + "app/";
        fs::create_directories(app);
        for (const char* f : present)
            fixtures::WriteFile(app + f, fixtures::TinyZip());
        ChildProcess p(s + "run/", {"--headless", "--app-dir", app});
        EXPECT_EQ(p.Wait(), 3) << missing;
        const std::string err = p.Stderr();
        const auto broken =
            err.find("Error: Jadewick CE installation is broken!\nPlease reinstall the program\n");
        const auto unexpected = err.find("Error: Unexpected error!\n");
        EXPECT_NE(broken, std::string::npos) << missing << "\n" << err;
        EXPECT_NE(unexpected, std::string::npos) << missing;
        EXPECT_LT(broken, unexpected);
    }
}

// The lock alone decides: a first instance that holds it without a window
// (still starting, or hung) is never joined by a second one, which would
// write over its files.
TEST(ProgramTest, NeverStartsBesideAnInstanceThatHoldsTheLock) {
    const std::string s = fixtures::Folder("program/notyet");
    fs::create_directories(s + "run/run");
    // Holding the lock without a window is what a first instance does while it starts.
    const int fd = open((s + "run/run/jadewick.lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    ChildProcess p(s + "run/", {"--headless", "--trace", s + "trace.log"});
    const int status = p.Wait();
    close(fd);
    const std::string log = ChildProcess::Read(s + "trace.log");
    EXPECT_NE(log.find("(attempt 25)"), std::string::npos);
    EXPECT_EQ(log.find("(attempt 26)"), std::string::npos);
    EXPECT_EQ(log.find("WM_CREATE"), std::string::npos);
    EXPECT_NE(p.Stderr().find("Jadewick CE is already running"), std::string::npos) << p.Stderr();
    EXPECT_EQ(status, 1);
}

// Waits for the trace file to say text; false after a minute.
bool WaitForTrace(const std::string& trace, const char* text) {
    for (int i = 0; i < 1200; ++i) {
        if (ChildProcess::Read(trace).find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// A first instance that is stopped (SIGSTOP, a debugger) takes no raise
// request: a second start gives up on it soon, with status 1 and its message.
TEST(ProgramTest, AStoppedFirstInstanceDoesNotHoldUpASecondStart) {
    const std::string s = fixtures::Folder("program/stopped");
    ChildProcess first(s + "first/", {"--headless", "--script", "-", "--trace", s + "first.log"}, true, s);
    ASSERT_TRUE(WaitForTrace(s + "first.log", "Info: Loaded OK"));
    first.Signal(SIGSTOP);
    for (int start = 0; start < 2; ++start) {
        const auto began = std::chrono::steady_clock::now();
        ChildProcess second(s + "second/", {"--headless"}, false, s);
        const int status = second.Wait();
        const auto took = std::chrono::steady_clock::now() - began;
        EXPECT_EQ(status, 1) << second.Stderr();
        EXPECT_NE(second.Stderr().find("Jadewick CE is already running"), std::string::npos)
            << second.Stderr();
        EXPECT_LT(took, std::chrono::seconds(2)) << "start " << start;
    }
    first.Signal(SIGCONT);
    first.Signal(SIGTERM);
    EXPECT_EQ(first.Wait(), 0) << first.Stderr();
}

// A runtime folder that takes no lock file (read-only: /proc takes none, not
// even from root) gives way to a private folder of the user's: the game
// starts, and a second start finds the first there.
TEST(ProgramTest, AReadOnlyRuntimeFolderStillStarts) {
    const std::string s = fixtures::Folder("program/readonly-run");
    const std::string temporary = s + "tmp";
    fs::create_directories(temporary);
    const std::vector<std::string> env{"XDG_RUNTIME_DIR=/proc/", "TMPDIR=" + temporary};
    ChildProcess first(s + "first/", {"--headless", "--script", "-", "--trace", s + "first.log"}, true, s,
                       false, env);
    ASSERT_TRUE(WaitForTrace(s + "first.log", "Info: Loaded OK")) << first.Stderr();
    const std::string lock = temporary + "/jadewick-" + std::to_string(getuid()) + "/jadewick.lock";
    EXPECT_TRUE(fs::exists(lock));
    ChildProcess second(s + "second/", {"--headless"}, false, s, false, env);
    EXPECT_EQ(second.Wait(), 1) << second.Stderr();
    first.Signal(SIGTERM);
    EXPECT_EQ(first.Wait(), 0) << first.Stderr();
}

// The desktop's ways to end a program go through the exit path, which writes
// the player's files.
TEST(ProgramTest, HangupInterruptAndTerminateSaveEverything) {
    for (const int signal : {SIGHUP, SIGINT, SIGTERM}) {
        const std::string s = fixtures::Folder("program/signal-" + std::to_string(signal));
        // The script comes from standard input, which stays open: only the signal ends the run.
        ChildProcess p(s + "run/", {"--headless", "--script", "-", "--trace", s + "trace.log"}, true);
        for (int i = 0;
             i < 600 && ChildProcess::Read(s + "trace.log").find("Info: Loaded OK") == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        p.Signal(signal);
        EXPECT_EQ(p.Wait(), 0) << signal << "\n" << p.Stderr();
        for (const char* file :
             {"data/jadewick/jwcestat.dat", "data/jadewick/jwcescores.dat", "config/jadewick/settings.conf"})
            EXPECT_TRUE(fs::exists(s + "run/" + file)) << signal << " " << file;
    }
}

// A service manager sends SIGHUP right after SIGTERM, and a closing terminal
// sends two signals: the second waits for the exit save, which keeps the game
// dealt since the start.
TEST(ProgramTest, ASecondSignalDuringTheExitSaveKeepsTheGame) {
    for (int round = 0; round < 5; ++round) {
        const std::string s = fixtures::Folder("program/two-signals-" + std::to_string(round));
        // New game in the menu, and then the script waits for more: nothing is saved yet.
        ChildProcess p(s + "run/", {"--headless", "--device", "240x320@96", "--script", "-", "--trace", "-"},
                       true, {}, true);
        p.Write("wait 3000\ntap 120 140\n");
        ASSERT_TRUE(p.WaitForStderr("Info: CGameModule::OnCreate", std::chrono::minutes(1))) << p.Stderr();
        p.Signal(SIGTERM);
        ASSERT_TRUE(p.WaitForStderr("Info: CGameApp::SaveAll started", std::chrono::minutes(1)));
        p.Signal(SIGHUP);
        EXPECT_EQ(p.Wait(), 0) << round;
        CBoard board;
        EXPECT_EQ(board.LoadGameFile(CString::FromUtf8(s + "run/data/jadewick/jwcestat.dat")), S_OK) << round;
        EXPECT_EQ(board.GetGameState(), GAME_PLAYING) << round;
    }
}

// Headless, a save that fails at exit is named on standard error and ends with
// status 3; the pipe in the score file's place stays a pipe.
TEST(ProgramTest, FailedSaveIsReportedWithItsExitStatus) {
    const std::string s = fixtures::Folder("program/failedsave");
    fs::create_directories(s + "run/data/jadewick");
    ASSERT_EQ(mkfifo((s + "run/data/jadewick/jwcescores.dat").c_str(), 0600), 0);
    ChildProcess p(s + "run/", {"--headless"});
    EXPECT_EQ(p.Wait(), 3);
    const std::string err = p.Stderr();
    const auto atStart = err.find("Jadewick CE: The score table could not be read and was left as it is");
    const auto atExit = err.find("Error: The score table could not be saved");
    EXPECT_NE(atStart, std::string::npos) << err;
    EXPECT_NE(atExit, std::string::npos) << err;
    EXPECT_LT(atStart, atExit);
    EXPECT_EQ(err.find("Unexpected error!"), std::string::npos) << err;
    EXPECT_TRUE(fs::is_fifo(s + "run/data/jadewick/jwcescores.dat"));
    EXPECT_TRUE(fs::exists(s + "run/data/jadewick/jwcestat.dat")) << "the other files are saved";
}

} // namespace
