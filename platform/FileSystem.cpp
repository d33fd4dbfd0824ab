#include "platform/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Closes a descriptor on every path out of a function.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return m_fd; }
    int Release() {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

HRESULT ReadWholeFile(const CString& path, std::vector<std::uint8_t>& out, std::uint64_t maxBytes) {
    out.clear();
    if (path.IsEmpty())
        return E_FAIL;
    // Non-blocking, so that a named pipe in place of a file cannot stall the caller.
    FileDescriptor fd(::open(path.ToUtf8().c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.Get() < 0)
        return E_FAIL;
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode))
        return E_FAIL;
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes)
        return E_FAIL;
    out.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = ::read(fd.Get(), out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            out.clear();
            return E_FAIL;
        }
        done += static_cast<std::size_t>(n);
    }
    return S_OK;
}

HRESULT WriteFileSafely(const CString& path, std::span<const std::uint8_t> bytes) {
    if (path.IsEmpty())
        return E_FAIL;
    const std::string target = path.ToUtf8();
    std::string temp = target + ".XXXXXX";
    FileDescriptor fd(::mkstemp(temp.data()));
    if (fd.Get() < 0)
        return E_FAIL;
    bool ok = WriteAll(fd.Get(), bytes.data(), bytes.size());
    ok = ok && ::fchmod(fd.Get(), 0644) == 0;
    ok = ok && ::fsync(fd.Get()) == 0;
    ok = ::close(fd.Release()) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return E_FAIL;
    }
    // Make the rename itself durable.
    FileDescriptor dir(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0)
        ::fsync(dir.Get());
    return S_OK;
}

bool FileExists(const CString& path) {
    if (path.IsEmpty())
        return false;
    const std::string p = path.ToUtf8();
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), R_OK) == 0;
}

bool IsDirectory(const CString& path) {
    struct stat st {};
    return !path.IsEmpty() && ::stat(path.ToUtf8().c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

HRESULT GetFileIdentity(const CString& path, FileIdentity& identity) {
    struct stat st {};
    if (path.IsEmpty() || ::stat(path.ToUtf8().c_str(), &st) != 0)
        return E_FAIL;
    identity = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    return S_OK;
}

HRESULT ListDirectory(const CString& folder, std::vector<DirEntry>& out) {
    out.clear();
    std::string base = folder.ToUtf8();
    if (base.empty())
        return E_FAIL;
    DIR* dir = ::opendir(base.c_str());
    if (!dir)
        return E_FAIL;
    if (base.back() != '/')
        base += '/';
    std::vector<std::pair<std::string, bool>> names;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat st {};
        const bool isDir = ::stat((base + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        names.emplace_back(name, isDir);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    out.reserve(names.size());
    for (auto& [name, isDir] : names)
        out.push_back({CString::FromUtf8(name), isDir});
    return S_OK;
}

HRESULT CreateFolders(const CString& path) {
    const std::string p = path.ToUtf8();
    if (p.empty())
        return E_FAIL;
    for (std::size_t i = 1; i <= p.size(); ++i) {
        if (i == p.size() || p[i] == '/') {
            const std::string part = p.substr(0, i);
            if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
                return E_FAIL;
        }
    }
    return IsDirectory(path) ? S_OK : E_FAIL;
}
