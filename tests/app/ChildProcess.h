#pragma once

#include <fcntl.h>
#include <poll.h>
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
// standard output and error in files, optionally a pipe as standard input and
// standard error read through a pipe as it comes.
class ChildProcess {
public:
    // folder: a scratch folder of the test for the child's output; its XDG
    // folders live below home (by default the same folder), so two children
    // with one home are the same user's two starts. extraEnv: NAME=VALUE
    // entries that replace those made here.
    ChildProcess(std::string folder, std::vector<std::string> args, bool pipeStdin = false,
                 std::string home = {}, bool pipeStderr = false, std::vector<std::string> extraEnv = {})
        : m_folder(std::move(folder)) {
        std::filesystem::create_directories(m_folder);
        if (home.empty())
            home = m_folder;
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string v = *e;
            if (v.rfind("XDG_", 0) != 0 && v.rfind("DISPLAY=", 0) != 0 && v.rfind("LC_", 0) != 0 &&
                v.rfind("LANG", 0) != 0)
                env.push_back(v);
        }
        env.push_back("LANG=C"); // the English texts
        env.push_back("XDG_RUNTIME_DIR=" + home + "run");
        env.push_back("XDG_DATA_HOME=" + home + "data");
        env.push_back("XDG_CONFIG_HOME=" + home + "config");
        env.push_back("XDG_CACHE_HOME=" + home + "cache");
        std::filesystem::create_directories(home + "run");
        for (const std::string& extra : extraEnv) {
            const std::string name = extra.substr(0, extra.find('=') + 1);
            std::erase_if(env, [&name](const std::string& v) { return v.rfind(name, 0) == 0; });
            env.push_back(extra);
        }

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
        // Close-on-exec, so that children started by other threads hold no end of them.
        int in[2] = {-1, -1}, err[2] = {-1, -1};
        if (pipeStdin && pipe2(in, O_CLOEXEC) == 0) {
            posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        } else {
            posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        }
        posix_spawn_file_actions_addopen(&actions, 1, (m_folder + "stdout.txt").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (pipeStderr && pipe2(err, O_CLOEXEC) == 0)
            posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        else
            posix_spawn_file_actions_addopen(&actions, 2, (m_folder + "stderr.txt").c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&m_pid, cargs[0], &actions, nullptr, cargs.data(), cenv.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        for (const int fd : {in[0], err[1]}) {
            if (fd >= 0)
                close(fd);
        }
        m_stdin = in[1];
        m_stderr = err[0];
    }
    ~ChildProcess() {
        CloseStdin();
        if (m_pid > 0 && !m_done) {
            kill(m_pid, SIGKILL);
            Wait();
        }
        if (m_stderr >= 0)
            close(m_stderr);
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
    // With standard error through a pipe: reads it until text has come (the
    // given number of times); false when the child closed it first or the
    // time ran out.
    bool WaitForStderr(const std::string& text, std::chrono::milliseconds timeout, int times = 1) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        const auto seen = [&] {
            std::size_t at = 0;
            for (int n = 0; n < times; ++n, at += text.size()) {
                at = m_seen.find(text, at);
                if (at == std::string::npos)
                    return false;
            }
            return true;
        };
        while (!seen()) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            pollfd p{m_stderr, POLLIN, 0};
            if (m_stderr < 0 || left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0)
                return false;
            char buffer[65536];
            const ssize_t n = read(m_stderr, buffer, sizeof(buffer));
            if (n <= 0)
                return false;
            m_seen.append(buffer, static_cast<std::size_t>(n));
        }
        return true;
    }
    // The exit status, or -1 when it did not end normally.
    int Wait() {
        if (m_pid <= 0)
            return -1;
        if (!m_done) {
            // A child that writes to a full pipe would never end.
            char buffer[65536];
            for (ssize_t n = 1; m_stderr >= 0 && n > 0;) {
                n = read(m_stderr, buffer, sizeof(buffer));
                if (n > 0)
                    m_seen.append(buffer, static_cast<std::size_t>(n));
            }
            int status = 0;
            waitpid(m_pid, &status, 0);
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            m_done = true;
        }
        return m_status;
    }
    std::string Stdout() const { return Read(m_folder + "stdout.txt"); }
    std::string Stderr() const { return m_stderr >= 0 ? m_seen : Read(m_folder + "stderr.txt"); }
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
    int m_stderr = -1;
    std::string m_seen;
    bool m_done = false;
    int m_status = -1;
};
