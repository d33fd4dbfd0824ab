#pragma once

#include "platform/WavePlayer.h"

#include <cstdint>
#include <mutex>

struct SDL_Thread;

// The wave player of the SDL module: SDL2 audio. The WAV bytes are parsed
// from memory, converted to the device's format and queued after clearing what
// still plays. Without an audio device every sound fails and the game goes on silently.
class CSdlWavePlayer {
public:
    CSdlWavePlayer() = default;
    // A program that ends without closing the player still waits for its opening.
    ~CSdlWavePlayer();
    CSdlWavePlayer(const CSdlWavePlayer&) = delete;
    CSdlWavePlayer& operator=(const CSdlWavePlayer&) = delete;

    // The table to play through; it refers to this object.
    const WavePlayerOps& Ops() const { return m_ops; }

    bool Open();
    bool Play(const std::uint8_t* data, std::size_t size);
    void Close();
    // Opening the device can take from milliseconds to a tenth of a second (a
    // sound server to reach, a driver that fails slowly) and holds the lock
    // throughout, so it runs on a thread of its own: an SDL thread, so that
    // what SDL keeps per thread (its error text) goes with it.
    void Prepare();

private:
    bool OpenLocked();
    void JoinOpener();

    // The device and its format, as SDL opened it.
    struct Format {
        std::uint16_t format = 0;
        std::uint8_t channels = 0;
        int frequency = 0;
    };

    WavePlayerOps m_ops{"sdl",
                        [](void* self) { return static_cast<CSdlWavePlayer*>(self)->Open(); },
                        [](void* self, const std::uint8_t* data, std::size_t size) {
                            return static_cast<CSdlWavePlayer*>(self)->Play(data, size);
                        },
                        [](void* self) { static_cast<CSdlWavePlayer*>(self)->Close(); },
                        [](void* self) { static_cast<CSdlWavePlayer*>(self)->Prepare(); },
                        this};
    std::mutex m_mutex;
    std::uint32_t m_device = 0;
    Format m_format;
    // A machine without audio stays without: opening is not retried on every tap.
    bool m_openFailed = false;
    SDL_Thread* m_opener = nullptr;
};
