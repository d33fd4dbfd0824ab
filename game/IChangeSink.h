#pragma once

#include <cstdint>

// What the player's stored files hold, as far as the rules change it.
enum ChangedPart : std::uint32_t {
    CHANGED_GAME = 1,   // the saved game: the board, its history, time, layout, player name
    CHANGED_SCORES = 2, // the score table: counts, top scores and their names
};

// Hears of each change to what the stored files hold, so that it can be
// saved as it is played. Called on the thread that plays (the UI thread).
class IChangeSink {
public:
    virtual ~IChangeSink() = default;
    virtual void OnChanged(std::uint32_t parts) = 0;
};
