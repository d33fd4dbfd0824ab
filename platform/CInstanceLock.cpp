/*
 * Decides with a lock on a file which process is the running instance, and carries raise requests
 * between processes over a socket beside that file. TryAcquire comes first, as it settles
 * m_folder, from which both RequestRaise and Listen build the socket's address. The holder calls
 * Listen, whose thread answers in Serve until StopListening; a later start calls RequestRaise and
 * learns from the reply how it went.
 */
#include "platform/CInstanceLock.h"

#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/Trace.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Both texts are sent without their closing NUL. The receiver's zeroed buffer supplies it, so
// strcmp compares the whole text, newline included.
constexpr char RAISE_REQUEST[] = "raise\n";
constexpr char RAISE_REPLY[] = "ok\n";

// The socket's address. A folder too long for sun_path (108 bytes) is reached
// through a descriptor of it, "/proc/self/fd/N/NAME", while the address lives.
class SocketAddress {
public:
    SocketAddress(const CString& folder, const char* name) {
        std::string path = folder.ToUtf8() + name;
        // The closing NUL must fit too: a path of 107 bytes is used as it is, one of 108 goes
        // through the descriptor.
        if (path.size() >= sizeof(m_address.sun_path)) {
            m_folderFd = open(folder.ToUtf8().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (m_folderFd < 0)
                return;
            path = "/proc/self/fd/" + std::to_string(m_folderFd) + "/" + name;
        }
        m_address.sun_family = AF_UNIX;
        std::memcpy(m_address.sun_path, path.c_str(), path.size() + 1);
        m_valid = true;
    }
    ~SocketAddress() {
        if (m_folderFd >= 0)
            close(m_folderFd);
    }
    // A copy would close the same folder descriptor a second time.
    SocketAddress(const SocketAddress&) = delete;
    SocketAddress& operator=(const SocketAddress&) = delete;

    bool IsValid() const { return m_valid; }
    const sockaddr* Get() const { return reinterpret_cast<const sockaddr*>(&m_address); }
    socklen_t Size() const { return sizeof(m_address); }

private:
    sockaddr_un m_address{};
    int m_folderFd = -1;
    bool m_valid = false;
};

constexpr char SOCKET_NAME[] = "jadewick.sock";

// The kernel supplies these credentials, so the answer does not rest on anything the peer sends. A
// failed query counts as another user.
bool PeerIsThisUser(int fd) {
    ucred cred{};
    socklen_t length = sizeof(cred);
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0)
        return false;
    return cred.uid == getuid();
}

CString WithSlash(CString folder) {
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != u'/')
        folder += u'/';
    return folder;
}

// The private folder lies below a folder that others write to: it must be a
// folder of this user's that no one else may enter, not a link planted there.
bool IsPrivateFolder(const CString& folder) {
    struct stat st {};
    std::string path = folder.ToUtf8();
    // With a slash at the end, lstat would follow a link to its target; without it, the link
    // itself is seen and fails the folder test.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    // No permission bit of group or others may be set: 0700 passes, while 0750 leaves 050 and
    // fails.
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & 077) == 0;
}

} // namespace

CInstanceLock::CInstanceLock(CString folder)
    : CInstanceLock(folder.IsEmpty()
                        ? std::vector<CString>{GetUserRuntimeDirectory(), GetPrivateRuntimeDirectory()}
                        : std::vector<CString>{folder}) {}

CInstanceLock::CInstanceLock(std::vector<CString> folders) : m_folders(std::move(folders)) {
    // An empty list becomes one empty folder name, so that front() below and in TryAcquire has
    // something to return.
    if (m_folders.empty())
        m_folders.emplace_back();
    for (CString& folder : m_folders)
        folder = WithSlash(folder);
    m_folder = m_folders.front();
}

CInstanceLock::~CInstanceLock() {
    // Comes before the lock is given up: StopListening removes the socket file only while the lock
    // is held, and after that the file could belong to the next holder.
    StopListening();
    if (m_lockFd >= 0)
        close(m_lockFd);
}

HRESULT CInstanceLock::TryAcquire() {
    if (m_lockFd >= 0)
        return S_OK;
    // A runtime folder that is read-only, or cannot be made, gives way to the next.
    for (std::size_t i = 0; i < m_folders.size(); ++i) {
        const HRESULT hr = TryFolder(m_folders[i]);
        // S_FALSE ends the search as well. Going on to the next folder after finding the lock
        // taken could give this process a second lock, and two instances would run.
        if (hr != E_FAIL)
            return hr;
    }
    m_folder = m_folders.front();
    return E_FAIL;
}

HRESULT CInstanceLock::TryFolder(const CString& folder) {
    // Made for this user alone, as a runtime folder is.
    (void)CreateFolders(folder, 0700);
    // Only the last of several folders is checked; a single folder given by the caller is used as
    // it is.
    const bool shared = m_folders.size() > 1 && folder == m_folders.back();
    if (shared && !IsPrivateFolder(folder)) {
        Trace(u"Error: %s is not a folder of this user's alone; no lock is made there\n", folder);
        return E_FAIL;
    }
    const std::string path = (folder + u"jadewick.lock").ToUtf8();
    // O_NOFOLLOW refuses a link in place of the lock file. O_CLOEXEC matters for the lock itself:
    // a program started from here would otherwise inherit the descriptor and keep the lock after
    // this process ends.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        Trace(u"Error: Cannot open the instance lock %s: %s\n", path, std::strerror(errno));
        return E_FAIL;
    }
    // The lock belongs to the open file, not to its presence on disk, so the kernel drops it when
    // the holder ends and a file left behind blocks nobody.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, since close may change errno.
        const int error = errno;
        close(fd);
        if (error == EWOULDBLOCK) {
            // Set although the lock was not won, so that RequestRaise looks for the socket in the
            // holder's folder.
            m_folder = folder;
            return S_FALSE;
        }
        Trace(u"Error: Cannot lock %s: %s\n", path, std::strerror(error));
        return E_FAIL;
    }
    m_folder = folder;
    m_lockFd = fd;
    return S_OK;
}

CInstanceLock::RaiseResult CInstanceLock::RequestRaise(int timeoutMs) const {
    const SocketAddress address(m_folder, SOCKET_NAME);
    if (!address.IsValid())
        return RaiseResult::NoWindow;
    // Never blocking: a stopped holder takes no connection off its backlog.
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return RaiseResult::NoWindow;
    if (connect(fd, address.Get(), address.Size()) != 0) {
        const int error = errno;
        close(fd);
        // A full backlog: someone listens there, but takes nothing.
        return error == EAGAIN ? RaiseResult::NotRaised : RaiseResult::NoWindow;
    }
    // Only a listener of our own user may hear from us, and answer.
    RaiseResult result = RaiseResult::NotRaised;
    // MSG_NOSIGNAL turns a connection closed by the peer into an error here instead of a SIGPIPE
    // that would end the process.
    if (PeerIsThisUser(fd) && send(fd, RAISE_REQUEST, sizeof(RAISE_REQUEST) - 1, MSG_NOSIGNAL) > 0) {
        pollfd p{fd, POLLIN, 0};
        char reply[8] = {};
        // A negative timeout would make poll wait without end, so it is raised to 0. An answer
        // other than the exact reply leaves the result at NotRaised.
        if (poll(&p, 1, std::max(0, timeoutMs)) == 1 && recv(fd, reply, sizeof(reply) - 1, 0) > 0 &&
            std::strcmp(reply, RAISE_REPLY) == 0)
            result = RaiseResult::Raised;
    }
    close(fd);
    return result;
}

HRESULT CInstanceLock::Listen(std::function<void()> onRaise) {
    if (m_listenFd >= 0)
        return S_OK;
    const SocketAddress address(m_folder, SOCKET_NAME);
    if (!address.IsValid())
        return E_FAIL;
    // Only the lock holder listens, so a socket file left here is stale.
    if (IsHeld())
        unlink(GetSocketPath().ToUtf8().c_str());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return E_FAIL;
    // bind creates the socket file with the mode the umask leaves, here nothing for group and
    // others. The umask applies to the whole process, so it is put back at once.
    const mode_t oldMask = umask(0077);
    const int bound = bind(fd, address.Get(), address.Size());
    umask(oldMask);
    m_stop = std::make_unique<CStopPipe>();
    if (bound != 0 || listen(fd, 4) != 0 || !m_stop->IsOpen()) {
        m_stop.reset();
        close(fd);
        return E_FAIL;
    }
    // Set before the thread starts, because Serve reads it, and because StopListening then cleans
    // up if the thread cannot be made.
    m_listenFd = fd;
    m_onRaise = std::move(onRaise);
    try {
        m_thread = std::thread([this] { Serve(); });
    } catch (...) {
        StopListening();
        return E_FAIL;
    }
    return S_OK;
}

void CInstanceLock::Serve() {
    while (m_stop->WaitReadable(m_listenFd)) {
        const int peer = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer < 0)
            continue;
        if (!PeerIsThisUser(peer)) {
            Trace(u"Warning: Raise request from another user refused\n");
            close(peer);
            continue;
        }
        pollfd in{peer, POLLIN, 0};
        char request[16] = {};
        // Peers are served one after another, so a silent one holds up the rest for at most
        // REPLY_TIMEOUT_MS.
        if (poll(&in, 1, CInstanceLock::REPLY_TIMEOUT_MS) == 1 &&
            recv(peer, request, sizeof(request) - 1, 0) > 0 && std::strcmp(request, RAISE_REQUEST) == 0) {
            Trace(u"Info: Raise request from another start\n");
            if (m_onRaise)
                m_onRaise();
            // Sent after the callback has returned, so the time onRaise takes counts against the
            // requester's timeout.
            send(peer, RAISE_REPLY, sizeof(RAISE_REPLY) - 1, MSG_NOSIGNAL);
        }
        close(peer);
    }
}

void CInstanceLock::StopListening() {
    // The thread is joined before its socket is closed, since Serve still waits on that
    // descriptor. For the same reason onRaise must not call this: the thread would be joining
    // itself.
    if (m_thread.joinable()) {
        m_stop->Stop();
        m_thread.join();
    }
    if (m_listenFd >= 0) {
        close(m_listenFd);
        m_listenFd = -1;
        if (IsHeld())
            unlink(GetSocketPath().ToUtf8().c_str());
    }
    m_stop.reset();
}
