#pragma once

#include <cstdint>

// The program's clock in milliseconds. Headless runs use a virtual clock that
// moves only when told to (the script's waits) and through the program's own
// sleeps, so that a run repeats exactly.

std::uint64_t NowMs();
// Sleeps on the real clock; on the virtual clock it moves the time on, calls
// the wake hook and returns at once.
void SleepMs(std::uint32_t ms);
// What a sleep on the virtual clock wakes: the message queue, whose timers may
// have fallen due (null: nothing).
void SetVirtualSleepHook(void (*hook)());

void UseVirtualClock(bool on);
bool IsVirtualClock();
// Moves the virtual clock forward to t; an earlier t changes nothing.
void AdvanceVirtualClock(std::uint64_t t);
