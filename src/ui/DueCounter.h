// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "flow/DueQuestions.h"
#include "ui/WorkerThreads.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>

class QObject;

namespace quenlark {

/// Counts what is due (CountDue) on a thread of its own (TWorkerThreads), and hands the count to
/// a function run on the thread of a receiver object.
///
/// The count reads the lesson files of the history, and one of them may be large or slow (a
/// stalled network mount). The thread owns all it touches (the history's path, the schedule it
/// starts from, a connection of its own to the history); when the counter goes (the window
/// closes) the count is told to stop, which it does between two pieces of a file, and waited
/// for, so that it opens and writes nothing of the history afterwards.
class TDueCounter final
{
public:
    /// What is done with a count on the receiver's thread: the count, or its failure.
    using TDone = std::function<void(const std::shared_ptr<TDueCount> &, const std::exception_ptr &)>;

    /// Each count takes a copy of clock as it is when the count starts: the thread may outlive it.
    TDueCounter(QObject &receiver, const TClock &clock, TDone done);

    /// Starts a count of the history at historyPath from the known schedule. A count under way is
    /// asked to stop, and hands nothing on.
    void Start(std::string historyPath, TScheduleSnapshot known);

    /// Waits until the last count started has ended and hands its result on (runs done) before it
    /// returns; at once when none runs.
    void Wait();

private:
    const TClock &m_clock;
    TDone m_done;
    /// Stops the count under way when the counter goes, and waits for it: its result is not
    /// handed on.
    TWorkerThreads m_threads;
};

} // namespace quenlark
