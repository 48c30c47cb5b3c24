// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <stop_token>
#include <vector>

class QObject;

namespace quenlark {

/// Runs pieces of work on threads of their own for an object of the window's thread, and hands
/// each result to that object's thread: the one way the due counter and the fitter of the memory
/// model keep their threads.
///
/// A run owns all it touches (a path, a copy of the clock, a connection of its own to the
/// history). A run started asks the ones before to stop, whose results are then not handed on. When the threads go (the
/// window closes), every run is asked to stop and waited for, so that nothing of the window's, the history least of
/// all, is opened or written once it has gone. A run stops between two pieces of a file it reads; only one held up by
/// the system itself longer than kStopWait (a read on a stalled network mount) is left to end by itself, asked to stop,
/// and it hands nothing on.
class TWorkerThreads final
{
public:
    /// What a run hands on, done on the receiver's thread unless the run was stopped meanwhile.
    using THandOn = std::function<void()>;
    /// A run: its work on its thread, which ends soon once stop is asked for. It catches its own
    /// failures and hands them on with its result.
    using TWork = std::function<THandOn(const std::stop_token &stop)>;

    /// How long the threads' end waits for a run asked to stop.
    static constexpr std::chrono::milliseconds kStopWait {3000};

    /// Runs whose results go to receiver's thread, at the nice value niceness.
    TWorkerThreads(QObject &receiver, int niceness);
    /// Stops every run and waits for each to end (up to kStopWait in all); nothing is handed on.
    ~TWorkerThreads();
    TWorkerThreads(const TWorkerThreads &) = delete;
    TWorkerThreads &operator=(const TWorkerThreads &) = delete;

    /// Starts work on a thread of its own; the runs started before are asked to stop first, and
    /// hand nothing on.
    /// @return the run's shared state, held by its thread: it expires once the thread is done.
    std::weak_ptr<const void> Start(TWork work);
    /// Waits until the run started last has ended and hands its result on before it returns; at
    /// once when none was started.
    void WaitForLast();

private:
    struct TRun;

    QObject &m_receiver;
    int m_niceness;
    std::vector<std::shared_ptr<TRun>> m_runs;
};

} // namespace quenlark
