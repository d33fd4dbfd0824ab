#pragma once

#include "platform/WavePlayer.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

// A wave player whose real player (and the libraries behind it) is loaded and
// its device opened on a thread of its own at the first need: the first
// press, or the first sound. Nothing of it runs before then, and the UI thread
// never waits for it. A sound asked for while the device opens plays once it
// is open, unless it is older than a press's sound may be.
class CDeferredWavePlayer {
public:
    // load gives the real player, or null when there is none (the game stays silent).
    using Loader = const WavePlayerOps* (*)();
    explicit CDeferredWavePlayer(Loader load);
    ~CDeferredWavePlayer();
    CDeferredWavePlayer(const CDeferredWavePlayer&) = delete;
    CDeferredWavePlayer& operator=(const CDeferredWavePlayer&) = delete;

    // The table to install; its prepare starts the loading.
    const WavePlayerOps& Ops() const { return m_ops; }

    // How late a waiting sound may still start.
    static constexpr std::chrono::milliseconds FRESH{150};

private:
    static bool Open(void* self);
    static bool Play(void* self, const std::uint8_t* data, std::size_t size);
    static void Close(void* self);
    static void Prepare(void* self);
    // Starts the loading once; the lock is held.
    void StartLocked();
    void Load();

    Loader m_load;
    WavePlayerOps m_ops;
    std::mutex m_mutex;
    std::thread m_loader;
    const WavePlayerOps* m_player = nullptr;
    bool m_started = false;
    bool m_done = false;
    std::chrono::steady_clock::time_point m_askedAt;
    // The latest sound asked for while the device opened.
    const std::uint8_t* m_waiting = nullptr;
    std::size_t m_waitingSize = 0;
    std::chrono::steady_clock::time_point m_waitingSince;
};
