/*
 * Keeps copies of played sounds in one list for the whole process, behind a table of plain
 * functions that ignore their self argument. Play adds to the list, Take empties it, and g_mutex
 * guards both the list and the refusing flag.
 */
#include "platform/headless/WaveRecorder.h"

#include <deque>
#include <mutex>
#include <new>

namespace wave_recorder {
namespace {

constexpr std::size_t KEPT = 256;

std::mutex g_mutex;
std::deque<std::vector<std::uint8_t>> g_played;
bool g_refusing = false;

bool Open(void*) {
    return true;
}

bool Play(void*, const std::uint8_t* data, std::size_t size) {
    std::lock_guard lock(g_mutex);
    if (g_refusing || !data)
        return false;
    // At the limit the oldest sound goes before the new one is copied.
    if (g_played.size() == KEPT)
        g_played.pop_front();
    // Running out of memory becomes a failed play, so no bad_alloc leaves through the function
    // table.
    try {
        g_played.emplace_back(data, data + size);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void Close(void*) {}

const WavePlayerOps OPS{"recorder", Open, Play, Close, nullptr};

} // namespace

const WavePlayerOps& Player() {
    return OPS;
}

std::vector<std::vector<std::uint8_t>> Take() {
    std::lock_guard lock(g_mutex);
    std::vector<std::vector<std::uint8_t>> out(std::make_move_iterator(g_played.begin()),
                                               std::make_move_iterator(g_played.end()));
    g_played.clear();
    return out;
}

void SetRefusing(bool refusing) {
    std::lock_guard lock(g_mutex);
    g_refusing = refusing;
}

} // namespace wave_recorder
