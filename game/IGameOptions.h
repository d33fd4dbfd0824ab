#pragma once

// The player's choices that change how the rules deal, read at each new game.
class IGameOptions {
public:
    virtual ~IGameOptions() = default;
    // A new game is dealt again until the solver proves the deal winnable.
    virtual bool WinnableDeals() const = 0;
};
