#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

// The jadewick program run as a child process, with its own XDG folders, its
// standard output and error in files, and optionally a pipe as standard input.
class ChildProcess {
public:
    // folder: a scratch folder of the test for the child's output; its XDG
    // folders live below home (by default the same folder), so two children
    // with one home are the same user's two starts.
    ChildProcess(std::string folder, std::vector<std::string> args, bool pipeStdin = false,
                 std::string home = {})
        : m_folder(std::move(folder)) {
        std::filesystem::create_directories(m_folder);
        if (home.empty())
            home = m_folder;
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
        std::filesystem::create_directories(home + "run");

        std::vector<std::string> argv{std::string(JW_PROGRAM_DIR) + "jadewick"};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> cargs, cenv;
        for (auto& a : argv)
            cargs.push_back(a.data());
        cargs.push_back(nullptr);
        for (auto& e : env)
            cenv.push_back(e.data());
        cenv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        int in[2] = {-1, -1};
        if (pipeStdin && pipe(in) == 0) {
            posix_spawn_file_actions_adddup2(&actions, in[0], 0);
            posix_spawn_file_actions_addclose(&actions, in[1]);
        } else {
            posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        }
        posix_spawn_file_actions_addopen(&actions, 1, (m_folder + "stdout.txt").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, (m_folder + "stderr.txt").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&m_pid, cargs[0], &actions, nullptr, cargs.data(), cenv.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        if (in[0] >= 0)
            close(in[0]);
        m_stdin = in[1];
    }
    ~ChildProcess() {
        CloseStdin();
        if (m_pid > 0 && !m_done) {
            kill(m_pid, SIGKILL);
            Wait();
        }
    }

    void Write(const std::string& text) {
        if (m_stdin >= 0) [[maybe_unused]]
            auto n = write(m_stdin, text.data(), text.size());
    }
    void CloseStdin() {
        if (m_stdin >= 0)
            close(m_stdin);
        m_stdin = -1;
    }
    void Signal(int signal) {
        if (m_pid > 0 && !m_done)
            kill(m_pid, signal);
    }
    pid_t Pid() const { return m_pid; }
    // The exit status, or -1 when it did not end normally.
    int Wait() {
        if (m_pid <= 0)
            return -1;
        if (!m_done) {
            int status = 0;
            waitpid(m_pid, &status, 0);
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            m_done = true;
        }
        return m_status;
    }
    std::string Stdout() const { return Read(m_folder + "stdout.txt"); }
    std::string Stderr() const { return Read(m_folder + "stderr.txt"); }
    const std::string& Folder() const { return m_folder; }

    static std::string Read(const std::string& path) {
        std::ifstream in(path);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Waits up to timeout for a file to appear.
    static bool WaitForFile(const std::string& path, std::chrono::milliseconds timeout) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            if (access(path.c_str(), F_OK) == 0)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

private:
    std::string m_folder;
    pid_t m_pid = -1;
    int m_stdin = -1;
    bool m_done = false;
    int m_status = -1;
};
