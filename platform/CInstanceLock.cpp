#include "platform/CInstanceLock.h"

#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/Trace.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr char RAISE_REQUEST[] = "raise\n";
constexpr char RAISE_REPLY[] = "ok\n";
constexpr int REPLY_TIMEOUT_MS = 1000;

bool MakeAddress(const CString& path, sockaddr_un& address) {
    const std::string bytes = path.ToUtf8();
    if (bytes.size() >= sizeof(address.sun_path))
        return false;
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, bytes.c_str(), bytes.size() + 1);
    return true;
}

bool PeerIsThisUser(int fd) {
    ucred cred{};
    socklen_t length = sizeof(cred);
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0)
        return false;
    return cred.uid == getuid();
}

} // namespace

CInstanceLock::CInstanceLock(CString folder)
    : m_folder(folder.IsEmpty() ? GetUserRuntimeDirectory() : folder) {
    if (!m_folder.IsEmpty() && m_folder[m_folder.GetLength() - 1] != u'/')
        m_folder += u'/';
}

CInstanceLock::~CInstanceLock() {
    StopListening();
    if (m_lockFd >= 0)
        close(m_lockFd);
}

HRESULT CInstanceLock::TryAcquire() {
    if (m_lockFd >= 0)
        return S_OK;
    // A folder that cannot be made shows as the lock file that cannot be opened.
    (void)CreateFolders(m_folder);
    const std::string path = GetLockPath().ToUtf8();
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        Trace(u"Error: Cannot open the instance lock %s: %s\n", path, std::strerror(errno));
        return E_FAIL;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        close(fd);
        if (error == EWOULDBLOCK)
            return S_FALSE;
        Trace(u"Error: Cannot lock %s: %s\n", path, std::strerror(error));
        return E_FAIL;
    }
    m_lockFd = fd;
    return S_OK;
}

CInstanceLock::RaiseResult CInstanceLock::RequestRaise() const {
    sockaddr_un address;
    if (!MakeAddress(GetSocketPath(), address))
        return RaiseResult::NoWindow;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return RaiseResult::NoWindow;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        close(fd);
        return RaiseResult::NoWindow;
    }
    // Only a listener of our own user may hear from us, and answer.
    RaiseResult result = RaiseResult::NotRaised;
    if (PeerIsThisUser(fd) && send(fd, RAISE_REQUEST, sizeof(RAISE_REQUEST) - 1, MSG_NOSIGNAL) > 0) {
        pollfd p{fd, POLLIN, 0};
        char reply[8] = {};
        if (poll(&p, 1, REPLY_TIMEOUT_MS) == 1 && recv(fd, reply, sizeof(reply) - 1, 0) > 0 &&
            std::strcmp(reply, RAISE_REPLY) == 0)
            result = RaiseResult::Raised;
    }
    close(fd);
    return result;
}

HRESULT CInstanceLock::Listen(std::function<void()> onRaise) {
    if (m_listenFd >= 0)
        return S_OK;
    sockaddr_un address;
    if (!MakeAddress(GetSocketPath(), address))
        return E_FAIL;
    // Only the lock holder listens, so a socket file left here is stale.
    if (IsHeld())
        unlink(address.sun_path);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return E_FAIL;
    const mode_t oldMask = umask(0077);
    const int bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    umask(oldMask);
    if (bound != 0 || listen(fd, 4) != 0 || pipe2(m_stopPipe, O_CLOEXEC) != 0) {
        close(fd);
        return E_FAIL;
    }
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
    for (;;) {
        pollfd p[2] = {{m_listenFd, POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
        if (poll(p, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (p[1].revents)
            return;
        if (!(p[0].revents & POLLIN))
            continue;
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
        if (poll(&in, 1, REPLY_TIMEOUT_MS) == 1 && recv(peer, request, sizeof(request) - 1, 0) > 0 &&
            std::strcmp(request, RAISE_REQUEST) == 0) {
            Trace(u"Info: Raise request from another start\n");
            if (m_onRaise)
                m_onRaise();
            send(peer, RAISE_REPLY, sizeof(RAISE_REPLY) - 1, MSG_NOSIGNAL);
        }
        close(peer);
    }
}

void CInstanceLock::StopListening() {
    if (m_thread.joinable()) {
        const char stop = 1;
        [[maybe_unused]] const ssize_t n = write(m_stopPipe[1], &stop, 1);
        m_thread.join();
    }
    if (m_listenFd >= 0) {
        close(m_listenFd);
        m_listenFd = -1;
        sockaddr_un address;
        if (IsHeld() && MakeAddress(GetSocketPath(), address))
            unlink(address.sun_path);
    }
    for (int& fd : m_stopPipe) {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
}
