#include "platform/sdl/SdlWavePlayer.h"

#include <SDL.h>

#include <climits>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

namespace {

struct WavBufferDeleter {
    void operator()(Uint8* p) const { SDL_FreeWAV(p); }
};
using WavBuffer = std::unique_ptr<Uint8, WavBufferDeleter>;

std::mutex g_mutex;
SDL_AudioDeviceID g_device = 0;
SDL_AudioSpec g_spec{};
// A machine without audio stays without: opening is not retried on every tap.
bool g_openFailed = false;

bool OpenLocked() {
    if (g_device)
        return true;
    if (g_openFailed)
        return false;
    // The program's own signal watch ends it through the exit path.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        g_openFailed = true;
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    g_device = SDL_OpenAudioDevice(nullptr, 0, &want, &g_spec,
                                   SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (!g_device) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_openFailed = true;
        return false;
    }
    SDL_PauseAudioDevice(g_device, 0);
    return true;
}

bool Open(void*) {
    std::lock_guard lock(g_mutex);
    return OpenLocked();
}

// Opening the device can take from milliseconds to a tenth of a second (a
// sound server to reach, a driver that fails slowly) and holds g_mutex
// throughout, so it runs on a thread of its own: an SDL thread, so that what
// SDL keeps per thread (its error text) goes with it.
struct Opener {
    SDL_Thread* thread = nullptr;
    bool joinable() const { return thread != nullptr; }
    void join() {
        SDL_WaitThread(thread, nullptr);
        thread = nullptr;
    }
    // A program that ends without closing the player still waits for it.
    ~Opener() {
        if (thread)
            join();
    }
} g_opener;

void Prepare(void*) {
    std::lock_guard lock(g_mutex);
    if (g_device || g_openFailed || g_opener.joinable())
        return;
    // Without a thread the first sound opens it.
    g_opener.thread = SDL_CreateThread(
        [](void*) -> int {
            (void)Open(nullptr);
            return 0;
        },
        "jw-audio-open", nullptr);
}

bool Play(void*, const std::uint8_t* data, std::size_t size) {
    // While the device is being opened the sound is dropped, not waited for.
    std::unique_lock lock(g_mutex, std::try_to_lock);
    if (!lock.owns_lock() || !data || size == 0 || size > INT_MAX || !OpenLocked())
        return false;
    SDL_AudioSpec fileFormat{};
    Uint8* raw = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(data, static_cast<int>(size)), 1, &fileFormat, &raw, &length))
        return false;
    const WavBuffer wav(raw);
    SDL_AudioCVT cvt{};
    const int needed = SDL_BuildAudioCVT(&cvt, fileFormat.format, fileFormat.channels, fileFormat.freq,
                                         g_spec.format, g_spec.channels, g_spec.freq);
    if (needed < 0)
        return false;
    const Uint8* samples = wav.get();
    Uint32 bytes = length;
    std::unique_ptr<Uint8[]> converted;
    if (needed > 0) {
        const std::uint64_t room = std::uint64_t(length) * static_cast<std::uint64_t>(cvt.len_mult);
        if (room > INT_MAX)
            return false;
        converted.reset(new (std::nothrow) Uint8[room]);
        if (!converted)
            return false;
        std::memcpy(converted.get(), wav.get(), length);
        cvt.buf = converted.get();
        cvt.len = static_cast<int>(length);
        if (SDL_ConvertAudio(&cvt) != 0)
            return false;
        samples = converted.get();
        bytes = static_cast<Uint32>(cvt.len_cvt);
    }
    // At most one effect at a time: the new sound replaces what still plays.
    SDL_ClearQueuedAudio(g_device);
    return SDL_QueueAudio(g_device, samples, bytes) == 0;
}

void Close(void*) {
    if (g_opener.joinable())
        g_opener.join();
    std::lock_guard lock(g_mutex);
    if (g_device) {
        SDL_CloseAudioDevice(g_device);
        g_device = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    g_openFailed = false;
}

const WavePlayerOps OPS{"sdl", Open, Play, Close, Prepare};

} // namespace

const WavePlayerOps& SdlWavePlayer() {
    return OPS;
}
