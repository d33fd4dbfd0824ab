/*
 * Keeps the installed player in one atomic pointer; preparing and playing load it once and forward
 * through its table, and do nothing or return false where the player or the operation is null.
 */
#include "platform/WavePlayer.h"

#include <atomic>

namespace {

std::atomic<const WavePlayerOps*> g_player{nullptr};

} // namespace

void InstallWavePlayer(const WavePlayerOps* ops) {
    // Swapped before closing, so that new sounds already go to the new player; installing the same
    // table again closes nothing.
    const WavePlayerOps* old = g_player.exchange(ops);
    if (old && old != ops && old->close)
        old->close(old->context);
}

const WavePlayerOps* GetWavePlayer() {
    return g_player.load();
}

void PrepareWavePlayer() {
    const WavePlayerOps* player = g_player.load();
    if (player && player->prepare)
        player->prepare(player->context);
}

bool PlayWave(const std::uint8_t* data, std::size_t size) {
    const WavePlayerOps* player = g_player.load();
    return player && player->play && player->play(player->context, data, size);
}
