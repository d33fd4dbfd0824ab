#pragma once

#include <cstddef>
#include <cstdint>

// The platform's wave player: plays a complete WAV file image from memory,
// asynchronously and without falling back to a default sound. A new sound ends
// the one still playing. Each backend has one (SDL audio, or the recorder of
// headless runs); the program makes it and the sound manager plays through it.
class IWavePlayer {
public:
    virtual ~IWavePlayer() = default;
    // Gets the audio device ready; false when there is none. Play opens it on
    // first use, so calling this is optional.
    virtual bool Open() = 0;
    // Starts the sound and returns at once; the bytes stay valid while it plays
    // (the caller keeps them for the whole run). False when it cannot be played.
    virtual bool Play(const std::uint8_t* data, std::size_t size) = 0;
    // Stops what plays and releases the device.
    virtual void Close() = 0;
    // Starts getting the device ready on a thread of its own and returns at
    // once; a sound played meanwhile is not heard.
    virtual void Prepare() {}
};
