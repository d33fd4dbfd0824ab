/*
 * Runs a solver search or a deal on one worker thread while the owning screen goes on. Each start
 * copies its inputs into members, and Launch then runs the work and posts the done command from
 * the worker. The members are shared without a lock, so the screen reads results after that
 * command and calls Finish to join the thread before the next start.
 */
#include "screens/CSolverTask.h"

#include "game/CBoard.h"
#include "platform/Trace.h"
#include "screens/ScreenContext.h"

CSolverTask::CSolverTask(ICommandSink& commands, CMessageQueue* queue)
    : m_commands(commands), m_thread(queue) {}

CSolverTask::~CSolverTask() {
    // The worker's function holds `this`, so the thread must have ended before the members are
    // destroyed.
    Cancel();
}

HRESULT CSolverTask::StartUndoAdvice(const CPlayGrid& game, std::uint32_t doneCommand) {
    if (m_running)
        return E_FAIL;
    // The thread of the last answer has posted it and is ending.
    (void)m_thread.Join();
    m_game = game;
    m_advice = {};
    return Launch(
        [this](std::stop_token stop) {
            if (Failed(m_solver.FindWinnableUndo(m_game, m_advice, std::move(stop))))
                m_advice = {};
        },
        doneCommand);
}

HRESULT CSolverTask::StartDeal(const CLayout& layout, const CRandom& random, const CPlayGrid& current,
                               std::uint32_t doneCommand) {
    if (m_running)
        return E_FAIL;
    (void)m_thread.Join();
    m_layout = layout;
    m_random = random;
    m_game = current;
    m_dealStatus = E_FAIL;
    return Launch(
        [this](std::stop_token stop) {
            m_dealStatus = CBoard::DealNewGame(m_layout, m_random, true, m_game, std::move(stop));
        },
        doneCommand);
}

HRESULT CSolverTask::Launch(std::function<void(std::stop_token)> work, std::uint32_t doneCommand) {
    // A stop source stays stopped once asked, so each launch needs a new one, or work after a
    // Cancel would stop at once.
    m_stop = std::stop_source();
    m_running = true;
    const HRESULT hr = m_thread.Start(
        [this, work = std::move(work), doneCommand, stop = m_stop.get_token()]() -> std::uint32_t {
            work(stop);
            if (const HRESULT posted = m_commands.PostCommand(doneCommand); Failed(posted))
                Trace(u"Error: CSolverTask: the answer cannot be posted (0x%08x)\n", posted);
            return 0;
        });
    if (Failed(hr))
        m_running = false;
    return hr;
}

void CSolverTask::Finish() {
    (void)m_thread.Join();
    m_running = false;
}

void CSolverTask::Cancel() {
    m_stop.request_stop();
    (void)m_thread.Join();
    m_running = false;
}
