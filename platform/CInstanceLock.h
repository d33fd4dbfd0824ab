#pragma once

#include "platform/CString.h"
#include "platform/Status.h"

#include "platform/CStopPipe.h"

#include <functional>
#include <memory>
#include <thread>

// One running instance per user: a lock file in the user's runtime folder
// decides it. Beside it a Unix socket, on which the holder takes "raise your
// window" requests from the same user only (checked with the peer's
// credentials), only brings the holder's window forward.
class CInstanceLock {
public:
    enum class RaiseResult { Raised, NoWindow, NotRaised };

    // folder empty: the user's runtime folder.
    explicit CInstanceLock(CString folder = CString());
    ~CInstanceLock();
    CInstanceLock(const CInstanceLock&) = delete;
    CInstanceLock& operator=(const CInstanceLock&) = delete;

    // S_OK when this process now holds the lock, S_FALSE when another does,
    // E_FAIL when the lock file cannot be made.
    HRESULT TryAcquire();
    bool IsHeld() const { return m_lockFd >= 0; }

    // Asks the instance that listens to bring its window forward.
    RaiseResult RequestRaise() const;

    // The holder's window exists: answer raise requests, calling onRaise (on
    // the listening thread) for each. E_FAIL when the socket cannot be made.
    HRESULT Listen(std::function<void()> onRaise);
    void StopListening();

    CString GetLockPath() const { return m_folder + u"jadewick.lock"; }
    // Of any length: a long one is reached through a descriptor of its folder.
    CString GetSocketPath() const { return m_folder + u"jadewick.sock"; }

private:
    void Serve();

    CString m_folder;
    int m_lockFd = -1;
    int m_listenFd = -1;
    std::unique_ptr<CStopPipe> m_stop;
    std::function<void()> m_onRaise;
    std::thread m_thread;
};
