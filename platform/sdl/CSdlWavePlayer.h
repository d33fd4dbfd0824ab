#pragma once

#include "platform/WavePlayer.h"

#include <cstdint>
#include <mutex>

struct SDL_Thread;

// The wave player of the window build: SDL2 audio. The WAV bytes are parsed
// from memory, converted to the device's format and queued after clearing what
// still plays. Without an audio device every sound fails and the game goes on silently.
class CSdlWavePlayer final : public IWavePlayer {
public:
    CSdlWavePlayer() = default;
    ~CSdlWavePlayer() override;
    CSdlWavePlayer(const CSdlWavePlayer&) = delete;
    CSdlWavePlayer& operator=(const CSdlWavePlayer&) = delete;

    bool Open() override;
    bool Play(const std::uint8_t* data, std::size_t size) override;
    void Close() override;
    // Opening the device can take from milliseconds to a tenth of a second (a
    // sound server to reach, a driver that fails slowly) and holds the lock
    // throughout, so it runs on a thread of its own: an SDL thread, so that
    // what SDL keeps per thread (its error text) goes with it.
    void Prepare() override;

private:
    bool OpenLocked();
    void JoinOpener();

    // The device and its format, as SDL opened it.
    struct Format {
        std::uint16_t format = 0;
        std::uint8_t channels = 0;
        int frequency = 0;
    };

    std::mutex m_mutex;
    std::uint32_t m_device = 0;
    Format m_format;
    // A machine without audio stays without: opening is not retried on every tap.
    bool m_openFailed = false;
    SDL_Thread* m_opener = nullptr;
};
