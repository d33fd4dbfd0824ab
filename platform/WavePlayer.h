#pragma once

#include <cstddef>
#include <cstdint>

// The platform's wave player: plays a complete WAV file image from memory,
// asynchronously and without falling back to a default sound. A new sound ends
// the one still playing. Each backend fills one table of operations; the
// application installs one at start-up (SDL audio, or the recorder of headless runs).
struct WavePlayerOps {
    const char* name;
    // Gets the audio device ready; false when there is none. Play opens it on
    // first use, so calling this is optional.
    bool (*open)(void* context);
    // Starts the sound and returns at once; the bytes stay valid while it plays
    // (the caller keeps them for the whole run). False when it cannot be played.
    bool (*play)(void* context, const std::uint8_t* data, std::size_t size);
    // Stops what plays and releases the device.
    void (*close)(void* context);
    // Starts getting the device ready on a thread of its own and returns at
    // once; a sound played meanwhile is not heard. Null: nothing to prepare.
    void (*prepare)(void* context);
    // What the operations are called with: the player's own state, if it has one.
    void* context = nullptr;
};

// Makes ops the player of PlayWave (null: none, every sound fails). The caller
// keeps the table alive; the previous player is closed.
void InstallWavePlayer(const WavePlayerOps* ops);
const WavePlayerOps* GetWavePlayer();

// Asks the installed player to get its device ready in the background, so
// that the first sound does not wait for it on the UI thread.
void PrepareWavePlayer();

// Hands the bytes to the installed player; false without a player or when it refuses.
bool PlayWave(const std::uint8_t* data, std::size_t size);
