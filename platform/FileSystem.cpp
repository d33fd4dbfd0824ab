/*
 * Reads, replaces, lists and cleans up files through POSIX calls and turns their errors into
 * HRESULTs. A save runs through ResolveSaveTarget, CreateTemporary, WriteAll, fsync and rename in
 * that order, so the old file stays in place until the new bytes are complete.
 * RemoveStaleTemporaryFiles knows leftovers by the name form that CreateTemporary builds, and a
 * flock on the temporary file tells a running writer from a dead one. Failures that pass through
 * Fail leave their reason in a per-thread string, which GetLastFileError reads.
 */
#include "platform/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Closes a descriptor on every path out of a function.
class FileDescriptor {
public:
    // Takes ownership of fd. The negative result of a failed open may be passed in as it is; the
    // destructor then closes nothing.
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Two owners would close the same number twice, and the second close could hit a descriptor
    // opened in between.
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return m_fd; }
    // Hands the descriptor to the caller; the destructor then finds -1 and leaves it alone.
    int Release() {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

// One write may take fewer bytes than asked: if 4 of 10 go, the next call gets data + 4 and size
// 6. An interrupted call is repeated; on another error errno still holds the reason for the
// caller.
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

// "a/b" gives "a", "/b" gives "/", and a bare "b" gives ".", so the result can be opened as a
// folder.
std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Success does not clear this, so it tells something only right after a failure.
thread_local std::string t_lastError;

HRESULT Fail(HRESULT hr, const std::string& path, const std::string& reason) {
    t_lastError = path + ": " + reason;
    return hr;
}

HRESULT FailErrno(HRESULT hr, const std::string& path, int error) {
    return Fail(hr, path, std::strerror(error));
}

// What a save replaces: the path itself, or the regular file a symbolic link
// leads to. existing is false when there is nothing yet; mode is then unused.
HRESULT ResolveSaveTarget(const std::string& path, std::string& target, bool& existing, mode_t& mode) {
    // lstat sees a link as a link, so one that leads nowhere fails at realpath below and does not
    // pass for a free name.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno != ENOENT)
            return FailErrno(E_FAIL, path, errno);
        target = path;
        existing = false;
        return S_OK;
    }
    target = path;
    if (S_ISLNK(st.st_mode)) {
        char* real = ::realpath(path.c_str(), nullptr);
        if (!real)
            return Fail(E_FAIL, path,
                        std::string("a symbolic link to no regular file (") + std::strerror(errno) + ")");
        // With the resolved name as target, the later rename replaces the file and the link itself
        // survives.
        target = real;
        std::free(real);
        // st still describes the link here; the type check and the mode need the file behind it.
        if (::stat(target.c_str(), &st) != 0)
            return FailErrno(E_FAIL, target, errno);
    }
    if (!S_ISREG(st.st_mode))
        return Fail(E_FAIL, target, "not a regular file, so it is not replaced");
    existing = true;
    // Keeps the permission, setuid, setgid and sticky bits and drops the file type, as fchmod
    // expects.
    mode = st.st_mode & 07777;
    return S_OK;
}

constexpr char TEMP_CHARS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t TEMP_SUFFIX = 6;
// ".NAME.jwsave-XXXXXX": hidden, and of a form no player gives a copy of
// their own, so that the clean-up at start can never take one.
constexpr char TEMP_MARKER[] = ".jwsave-";

std::string TemporaryPrefix(const std::string& base) {
    return "." + base + TEMP_MARKER;
}

// For the base "save", ".save.jwsave-a1B2c3" passes, while a suffix of five characters or one with
// a "-" does not. The accepted characters must match TEMP_CHARS, or leftovers would no longer be
// recognised.
bool IsTemporaryOf(const std::string& name, const std::string& base) {
    const std::string prefix = TemporaryPrefix(base);
    if (name.size() != prefix.size() + TEMP_SUFFIX || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// A new temporary file beside target, opened for writing. Created with mode,
// less the umask, so that a new stored file gets what the umask gives.
int CreateTemporary(const std::string& target, mode_t mode, std::string& temp) {
    // The temporary file has to share the target's folder because rename cannot cross file
    // systems. The root is left out of the prefix so that "/x" gives "/.x.jwsave-" without a
    // double slash.
    const std::string folder = FolderOf(target);
    const std::string prefix = (folder == "/" ? "" : folder) + "/" + TemporaryPrefix(NameOf(target));
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[TEMP_SUFFIX] = {};
        if (::getrandom(random, sizeof(random), 0) != static_cast<ssize_t>(sizeof(random))) {
            // Without random bytes the name comes from the process number; adding the attempt
            // changes the seed on each round.
            const auto seed =
                static_cast<unsigned>(::getpid()) * 2654435761u + static_cast<unsigned>(attempt);
            for (std::size_t i = 0; i < TEMP_SUFFIX; ++i)
                random[i] = static_cast<unsigned char>(seed >> (i * 5));
        }
        temp = prefix;
        // sizeof counts the closing null, hence the - 1, which leaves 62 characters: a byte of 200
        // gives index 14, "O".
        for (const unsigned char r : random)
            temp += TEMP_CHARS[r % (sizeof(TEMP_CHARS) - 1)];
        // O_EXCL refuses a name that is already taken, so no existing file is opened or cut short.
        // Only that case tries another name; other errors go back at once with errno set.
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

} // namespace

CString GetLastFileError() {
    return CString::FromUtf8(t_lastError);
}

HRESULT ReadWholeFile(const CString& path, std::vector<std::uint8_t>& out, std::uint64_t maxBytes) {
    out.clear();
    if (path.IsEmpty())
        return Fail(E_FAIL, "", "no file name");
    const std::string p = path.ToUtf8();
    // Non-blocking, so that a named pipe in place of a file cannot stall the caller.
    FileDescriptor fd(::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.Get() < 0) {
        const int error = errno;
        // ENOTDIR means that a parent in the path is no folder, so it counts as a missing file
        // just as ENOENT does.
        return FailErrno(error == ENOENT || error == ENOTDIR ? E_FAIL : STG_E_READFAULT, p, error);
    }
    struct stat st {};
    // Asking the open descriptor, not the path, makes the checks apply to the very file that is
    // read below.
    if (::fstat(fd.Get(), &st) != 0)
        return FailErrno(STG_E_READFAULT, p, errno);
    if (!S_ISREG(st.st_mode))
        return Fail(STG_E_READFAULT, p, "not a regular file");
    // Checked before the resize, so that an oversized file costs no memory.
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes)
        return Fail(E_FILE_TOO_LARGE, p, "larger than " + std::to_string(maxBytes) + " bytes");
    out.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = ::read(fd.Get(), out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A 0 here means that the file shrank after fstat. errno says nothing then, so EIO stands
        // in, and the partial bytes are dropped.
        if (n <= 0) {
            const int error = n < 0 ? errno : EIO;
            out.clear();
            return FailErrno(STG_E_READFAULT, p, error);
        }
        done += static_cast<std::size_t>(n);
    }
    return S_OK;
}

HRESULT WriteFileSafely(const CString& path, std::span<const std::uint8_t> bytes) {
    if (path.IsEmpty())
        return Fail(E_FAIL, "", "no file name");
    std::string target;
    bool existing = false;
    mode_t mode = 0;
    HRESULT hr = ResolveSaveTarget(path.ToUtf8(), target, existing, mode);
    if (Failed(hr))
        return hr;
    std::string temp;
    // A replaced file's mode is set once the bytes are in; until then only we may read them.
    FileDescriptor fd(CreateTemporary(target, existing ? 0600 : 0666, temp));
    if (fd.Get() < 0)
        return FailErrno(E_FAIL, target, errno);
    // Held until the name is gone, so that a start cleaning stale temporary files leaves this one alone.
    ::flock(fd.Get(), LOCK_EX | LOCK_NB);
    int error = 0;
    // The order matters: fsync comes before rename so that after a crash the name does not lead to
    // unwritten data. The chain stops at the first failure, so rename runs only when all before it
    // worked.
    if (!WriteAll(fd.Get(), bytes.data(), bytes.size()) || (existing && ::fchmod(fd.Get(), mode) != 0) ||
        ::fsync(fd.Get()) != 0 || ::rename(temp.c_str(), target.c_str()) != 0) {
        // Saved first, because unlink may change errno.
        error = errno;
        ::unlink(temp.c_str());
        return FailErrno(E_FAIL, target, error);
    }
    ::close(fd.Release());
    // Make the rename itself durable.
    FileDescriptor dir(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The new file is already in place, so a folder that cannot be opened or synced does not fail
    // the save.
    if (dir.Get() >= 0)
        ::fsync(dir.Get());
    return S_OK;
}

HRESULT SetFileAside(const CString& path, CString& aside) {
    // Set before the move, so the caller has the name even when the move fails.
    aside = path + u".damaged";
    const std::string from = path.ToUtf8();
    if (::rename(from.c_str(), aside.ToUtf8().c_str()) == 0)
        return S_OK;
    return errno == ENOENT ? S_FALSE : FailErrno(E_FAIL, from, errno);
}

std::size_t RemoveStaleTemporaryFiles(const CString& path) {
    // Only the game's own folder is looked at, never the folder a link leads
    // to: that one belongs to the player.
    const std::string p = path.ToUtf8();
    const std::string folder = FolderOf(p), base = NameOf(p);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return 0;
    // Names are gathered first and removed after closedir, so that the folder does not change
    // while it is being read.
    std::vector<std::string> stale;
    while (const dirent* e = ::readdir(dir)) {
        if (IsTemporaryOf(e->d_name, base))
            stale.emplace_back(folder + "/" + e->d_name);
    }
    ::closedir(dir);
    std::size_t removed = 0;
    for (const std::string& name : stale) {
        // A symbolic link under such a name fails to open, and a pipe cannot stall the start.
        FileDescriptor fd(::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat st {};
        if (fd.Get() < 0 || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) ||
            ::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        // Getting the lock shows that no writer holds the file, since the system drops a flock
        // when its process dies. The descriptor keeps it until this round ends.
        if (::unlink(name.c_str()) == 0)
            ++removed;
    }
    return removed;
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
    // Inode numbers repeat across file systems, so the device is needed as well.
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
        // stat follows links, so a link to a folder counts as a folder. An entry that stat cannot
        // reach, such as a dangling link, is still listed, as no folder.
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

HRESULT CreateFolders(const CString& path, std::uint32_t mode) {
    const std::string p = path.ToUtf8();
    if (p.empty())
        return E_FAIL;
    // Starting at 1 skips a leading slash: "/a/b" makes "/a", then "/a/b". Parents that already
    // exist are passed over.
    for (std::size_t i = 1; i <= p.size(); ++i) {
        if (i == p.size() || p[i] == '/') {
            const std::string part = p.substr(0, i);
            if (::mkdir(part.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST)
                return FailErrno(E_FAIL, part, errno);
        }
    }
    // mkdir also answers EEXIST for a plain file of that name, so the end result is checked.
    return IsDirectory(path) ? S_OK : Fail(E_FAIL, p, "not a folder");
}
