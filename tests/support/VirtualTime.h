#pragma once

#include "platform/CMessageQueue.h"
#include "platform/Clock.h"

#include <cstdint>

namespace support {

// Lets ms of virtual time pass a millisecond at a time; deliver hands out
// what fell due at each step.
template <class Deliver> void RunVirtualTime(std::uint64_t ms, Deliver deliver) {
    const std::uint64_t end = NowMs() + ms;
    for (;;) {
        deliver();
        if (NowMs() >= end)
            return;
        AdvanceVirtualClock(NowMs() + 1);
    }
}

// The ticks of the timers that are due, without an application to take messages.
inline void DeliverTimers() {
    Message m;
    while (CMessageQueue::Instance().Peek(m, true))
        CMessageQueue::CallTimerProc(m);
}

} // namespace support
