#pragma once

#include "platform/CString.h"
#include "platform/Status.h"

#include "platform/CStopPipe.h"

#include <functional>
#include <memory>
#include <thread>
#include <vector>

// One running instance per user: a lock file in the user's runtime folder
// decides it (or, where that folder cannot hold one, in a private folder of
// the user's). Beside it a Unix socket, on which the holder takes "raise your
// window" requests from the same user only (checked with the peer's
// credentials), only brings the holder's window forward.
class CInstanceLock {
public:
    enum class RaiseResult { Raised, NoWindow, NotRaised };
    // How long a raise request waits for an answer, at most.
    static constexpr int REPLY_TIMEOUT_MS = 1000;

    // folder empty: the user's runtime folder, then the private one.
    explicit CInstanceLock(CString folder = CString());
    // The folders to try in order; the last of two or more lies below a
    // folder others write to, and is used only when it is private.
    explicit CInstanceLock(std::vector<CString> folders);
    ~CInstanceLock();
    CInstanceLock(const CInstanceLock&) = delete;
    CInstanceLock& operator=(const CInstanceLock&) = delete;

    // S_OK when this process now holds the lock, S_FALSE when another does,
    // E_FAIL when no lock file can be made in any of the folders.
    HRESULT TryAcquire();
    bool IsHeld() const { return m_lockFd >= 0; }

    // Asks the instance that listens to bring its window forward, waiting at
    // most timeoutMs for it to take the request and answer. NotRaised when it
    // does not (it is stopped or hung), NoWindow when nothing listens.
    RaiseResult RequestRaise(int timeoutMs = REPLY_TIMEOUT_MS) const;

    // The holder's window exists: answer raise requests, calling onRaise (on
    // the listening thread) for each. E_FAIL when the socket cannot be made.
    HRESULT Listen(std::function<void()> onRaise);
    void StopListening();

    CString GetLockPath() const { return m_folder + u"jadewick.lock"; }
    // Of any length: a long one is reached through a descriptor of its folder.
    CString GetSocketPath() const { return m_folder + u"jadewick.sock"; }

private:
    void Serve();
    // Opens and locks the lock file in folder: S_OK, S_FALSE (another holds
    // it) or E_FAIL; m_folder is the folder once this returns S_OK or S_FALSE.
    HRESULT TryFolder(const CString& folder);

    std::vector<CString> m_folders;
    CString m_folder;
    int m_lockFd = -1;
    int m_listenFd = -1;
    std::unique_ptr<CStopPipe> m_stop;
    std::function<void()> m_onRaise;
    std::thread m_thread;
};
