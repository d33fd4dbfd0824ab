#pragma once

#include "game/CPlayGrid.h"
#include "game/CSolver.h"
#include "platform/CThread.h"
#include "platform/Status.h"

#include <cstdint>
#include <stop_token>

class ICommandSink;

// The solver at work for a screen that waits for it: the search runs on a
// worker thread over a copy of the game, and a posted command tells the
// screen that the answer is in. Destroying the task stops the search.
class CSolverTask {
public:
    explicit CSolverTask(ICommandSink& commands);
    ~CSolverTask();
    CSolverTask(const CSolverTask&) = delete;
    CSolverTask& operator=(const CSolverTask&) = delete;

    // Looks for the fewest undos back to a winnable position of `game`, then
    // posts `doneCommand`. E_FAIL while a search still runs.
    HRESULT StartUndoAdvice(const CPlayGrid& game, std::uint32_t doneCommand);
    bool IsRunning() const { return m_running; }
    // Stops a search and waits for its thread; its command may still come.
    void Cancel();

    // Once the command came: the game that was asked about and the answer.
    const CPlayGrid& Game() const { return m_game; }
    const UndoAdvice& Advice() const { return m_advice; }
    // Called by the screen when the command came.
    void Finish();

private:
    ICommandSink& m_commands;
    CThread m_thread;
    std::stop_source m_stop;
    bool m_running = false;
    CPlayGrid m_game;
    UndoAdvice m_advice;
    // A smaller table than the default: a game in progress is mostly
    // decided in a few hundred positions.
    CSolver m_solver{CSolver::DEFAULT_BUDGET, 16};
};
