#pragma once

#include "game/CLayout.h"
#include "game/CPlayGrid.h"
#include "game/CRandom.h"
#include "game/CSolver.h"
#include "platform/CThread.h"
#include "platform/Status.h"

#include <cstdint>
#include <functional>
#include <stop_token>

class CMessageQueue;
class ICommandSink;

// The solver at work for a screen that waits for it: the search runs on a
// worker thread over a copy of the game, and a posted command tells the
// screen that the answer is in; the worker counts as work in flight on the
// queue given. Destroying the task stops the search.
class CSolverTask {
public:
    CSolverTask(ICommandSink& commands, CMessageQueue* queue);
    ~CSolverTask();
    CSolverTask(const CSolverTask&) = delete;
    CSolverTask& operator=(const CSolverTask&) = delete;

    // Looks for the fewest undos back to a winnable position of `game`, then
    // posts `doneCommand`. E_FAIL while a search still runs.
    HRESULT StartUndoAdvice(const CPlayGrid& game, std::uint32_t doneCommand);
    // Deals a new game on `layout` as a new game with winnable deals on does,
    // drawing from a copy of `random`, then posts `doneCommand`. `current` is
    // the game in progress, which a failed deal leaves as it is.
    HRESULT StartDeal(const CLayout& layout, const CRandom& random, const CPlayGrid& current,
                      std::uint32_t doneCommand);
    bool IsRunning() const { return m_running; }
    // Stops a search and waits for its thread; its command may still come.
    void Cancel();

    // Once the command came: the game that was asked about and the answer.
    const CPlayGrid& Game() const { return m_game; }
    const UndoAdvice& Advice() const { return m_advice; }
    // Once the deal's command came: its status, the deal, and the generator
    // as the deal left it.
    HRESULT DealStatus() const { return m_dealStatus; }
    const CPlayGrid& Deal() const { return m_game; }
    const CRandom& RandomAfter() const { return m_random; }
    // Called by the screen when the command came.
    void Finish();

private:
    // Runs `work` on the worker, then posts `doneCommand`.
    HRESULT Launch(std::function<void(std::stop_token)> work, std::uint32_t doneCommand);

    ICommandSink& m_commands;
    CThread m_thread;
    std::stop_source m_stop;
    bool m_running = false;
    CPlayGrid m_game;
    UndoAdvice m_advice;
    CLayout m_layout;
    CRandom m_random;
    HRESULT m_dealStatus = S_OK;
    // A smaller table than the default: a game in progress is mostly
    // decided in a few hundred positions.
    CSolver m_solver{CSolver::DEFAULT_BUDGET, 16};
};
