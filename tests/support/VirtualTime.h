#pragma once

#include "platform/CMessageQueue.h"

#include <cstdint>

namespace support {

// Lets ms of the queue's virtual time pass a millisecond at a time; deliver
// hands out what fell due at each step.
template <class Deliver> void RunVirtualTime(CMessageQueue& queue, std::uint64_t ms, Deliver deliver) {
    CClock& clock = queue.Clock();
    const std::uint64_t end = clock.Now() + ms;
    for (;;) {
        deliver();
        if (clock.Now() >= end)
            return;
        clock.Advance(clock.Now() + 1);
    }
}

// The ticks of the queue's timers that are due, without an application to take messages.
inline void DeliverTimers(CMessageQueue& queue) {
    Message m;
    while (queue.Peek(m, true))
        CMessageQueue::CallTimerProc(m);
}

} // namespace support
