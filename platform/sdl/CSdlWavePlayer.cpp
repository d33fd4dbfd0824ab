/*
 * Plays WAV data held in memory by converting it to the format of the opened device and queueing
 * the result. The device is opened once, either ahead of time on the thread Prepare starts or by
 * the first sound. m_mutex guards the device, its format and the failure flag, and Close returns
 * the player to a state from which it can be opened again.
 */
#include "platform/sdl/CSdlWavePlayer.h"

#include <SDL.h>

#include <climits>
#include <cstring>
#include <memory>
#include <new>

namespace {

struct WavBufferDeleter {
    // Frees SDL's buffer on every way out of Play.
    void operator()(Uint8* p) const { SDL_FreeWAV(p); }
};
using WavBuffer = std::unique_ptr<Uint8, WavBufferDeleter>;

} // namespace

CSdlWavePlayer::~CSdlWavePlayer() {
    Close();
}

// The caller must hold m_mutex. A failure is remembered until Close.
bool CSdlWavePlayer::OpenLocked() {
    if (m_device)
        return true;
    if (m_openFailed)
        return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        m_openFailed = true;
        return false;
    }
    // No callback is set, which is what lets Play use SDL_QueueAudio.
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    SDL_AudioSpec got{};
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &got,
                                   SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    // The rate and channel count may differ from those asked for, so Play converts to what was
    // really opened.
    m_format = {got.format, got.channels, got.freq};
    if (!m_device) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_openFailed = true;
        return false;
    }
    // SDL opens devices paused; without this, queued sound would not be heard.
    SDL_PauseAudioDevice(m_device, 0);
    return true;
}

bool CSdlWavePlayer::Open() {
    std::lock_guard lock(m_mutex);
    return OpenLocked();
}

void CSdlWavePlayer::Prepare() {
    std::lock_guard lock(m_mutex);
    if (m_device || m_openFailed || m_opener)
        return;
    // Without a thread the first sound opens it.
    m_opener = SDL_CreateThread(
        [](void* self) -> int {
            (void)static_cast<CSdlWavePlayer*>(self)->Open();
            return 0;
        },
        "jw-audio-open", this);
}

// Must run without m_mutex held: the opening thread needs it to finish, so waiting under the lock
// would deadlock.
void CSdlWavePlayer::JoinOpener() {
    if (m_opener) {
        SDL_WaitThread(m_opener, nullptr);
        m_opener = nullptr;
    }
}

bool CSdlWavePlayer::Play(const std::uint8_t* data, std::size_t size) {
    // While the device is being opened the sound is dropped, not waited for.
    std::unique_lock lock(m_mutex, std::try_to_lock);
    if (!lock.owns_lock() || !data || size == 0 || size > INT_MAX || !OpenLocked())
        return false;
    SDL_AudioSpec fileFormat{};
    Uint8* raw = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL free the memory stream, even when loading fails.
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(data, static_cast<int>(size)), 1, &fileFormat, &raw, &length))
        return false;
    const WavBuffer wav(raw);
    SDL_AudioCVT cvt{};
    const int needed = SDL_BuildAudioCVT(&cvt, fileFormat.format, fileFormat.channels, fileFormat.freq,
                                         m_format.format, m_format.channels, m_format.frequency);
    if (needed < 0)
        return false;
    const Uint8* samples = wav.get();
    Uint32 bytes = length;
    std::unique_ptr<Uint8[]> converted;
    if (needed > 0) {
        // SDL converts in place, so the buffer must hold the largest stage: 1000 bytes with a
        // len_mult of 4 need 4000.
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
    SDL_ClearQueuedAudio(m_device);
    return SDL_QueueAudio(m_device, samples, bytes) == 0;
}

void CSdlWavePlayer::Close() {
    JoinOpener();
    std::lock_guard lock(m_mutex);
    if (m_device) {
        SDL_CloseAudioDevice(m_device);
        m_device = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    // Lets a later Open try the device again.
    m_openFailed = false;
}
