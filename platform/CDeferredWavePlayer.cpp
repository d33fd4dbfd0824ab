/*
 * Stands in for a wave player while a loader thread fetches and opens the real one. Prepare, Play
 * and Open start that thread through StartLocked, which does so once until Close resets the state.
 * Until Load is done, Play only notes the sound; Load then starts it if it is fresh, and later
 * sounds go straight to the real player.
 */
#include "platform/CDeferredWavePlayer.h"

#include "platform/Trace.h"

namespace {

std::int64_t MsSince(std::chrono::steady_clock::time_point then) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - then)
        .count();
}

} // namespace

CDeferredWavePlayer::CDeferredWavePlayer(Loader load)
    : m_load(load), m_ops{"deferred", &Open, &Play, &Close, &Prepare, this} {}

CDeferredWavePlayer::~CDeferredWavePlayer() {
    // Load uses this object's members, so its thread has to be joined before they go.
    Close(this);
}

void CDeferredWavePlayer::StartLocked() {
    if (m_started)
        return;
    m_started = true;
    m_askedAt = std::chrono::steady_clock::now();
    try {
        m_loader = std::thread([this] { Load(); });
    } catch (const std::system_error&) {
        m_done = true; // no thread: no sound, as without a device
    }
}

void CDeferredWavePlayer::Load() {
    // Loading and opening run before the mutex is taken, so that Play and Prepare can return
    // meanwhile.
    const WavePlayerOps* player = m_load ? m_load() : nullptr;
    const bool open = player && player->open(player->context);
    std::unique_lock lock(m_mutex);
    m_player = open ? player : nullptr;
    // Set under the same lock that takes the waiting sound: a Play before this leaves its sound
    // here, a Play after it calls the player itself.
    m_done = true;
    Trace(u"Info: Sound: the player is %s, %d ms after it was first asked for\n", open ? "open" : "not there",
          MsSince(m_askedAt));
    const std::uint8_t* data = m_waiting;
    const std::size_t size = m_waitingSize;
    m_waiting = nullptr;
    if (!data || !m_player)
        return;
    const std::int64_t late = MsSince(m_waitingSince);
    // With FRESH at 150, a sound 150 ms late still starts and one 151 ms late does not.
    if (late > FRESH.count()) {
        Trace(u"Info: Sound: the first sound came %d ms late and was left out\n", late);
        return;
    }
    const WavePlayerOps* ready = m_player;
    lock.unlock();
    Trace(u"Info: Sound: the first sound starts %d ms late\n", late);
    (void)ready->play(ready->context, data, size);
}

bool CDeferredWavePlayer::Open(void* self) {
    auto* p = static_cast<CDeferredWavePlayer*>(self);
    std::unique_lock lock(p->m_mutex);
    p->StartLocked();
    // The handle is moved out under the lock but joined without it: Load needs the mutex to
    // finish, so joining with it held would deadlock.
    std::thread loader = std::move(p->m_loader);
    lock.unlock();
    if (loader.joinable())
        loader.join();
    lock.lock();
    return p->m_player != nullptr;
}

bool CDeferredWavePlayer::Play(void* self, const std::uint8_t* data, std::size_t size) {
    auto* p = static_cast<CDeferredWavePlayer*>(self);
    if (!data || size == 0)
        return false;
    std::unique_lock lock(p->m_mutex);
    if (p->m_done) {
        const WavePlayerOps* player = p->m_player;
        lock.unlock();
        return player && player->play(player->context, data, size);
    }
    p->StartLocked();
    // Only the pointer is kept, so the data must stay valid until the loader has played it. A
    // newer sound replaces it, and true means no more than that it was noted.
    p->m_waiting = data;
    p->m_waitingSize = size;
    p->m_waitingSince = std::chrono::steady_clock::now();
    return true;
}

void CDeferredWavePlayer::Prepare(void* self) {
    auto* p = static_cast<CDeferredWavePlayer*>(self);
    std::lock_guard lock(p->m_mutex);
    p->StartLocked();
}

void CDeferredWavePlayer::Close(void* self) {
    auto* p = static_cast<CDeferredWavePlayer*>(self);
    std::unique_lock lock(p->m_mutex);
    std::thread loader = std::move(p->m_loader);
    lock.unlock();
    if (loader.joinable())
        loader.join();
    lock.lock();
    if (p->m_player)
        p->m_player->close(p->m_player->context);
    p->m_player = nullptr;
    // Cleared so that a later request loads and opens the player anew.
    p->m_started = p->m_done = false;
    p->m_waiting = nullptr;
}
