// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "flow/DueQuestions.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>

class QObject;

namespace quenlark {

/// Counts what is due (CountDue) on a thread of its own, and hands the count to a function run on
/// the thread of a receiver object.
///
/// The count reads the lesson files of the history, and one of them may never end reading (a
/// stalled network mount blocks in a read). So nothing ever waits for a count against the
/// window's will: the thread owns all it touches (the history's path, the schedule it starts
/// from, a connection of its own to the history), is never joined, and when the counter goes
/// (the window closes) the count is told to stop and left to end by itself, or with the process.
class TDueCounter final
{
public:
    /// What is done with a count on the receiver's thread: the count, or its failure.
    using TDone = std::function<void(const std::shared_ptr<TDueCount> &, const std::exception_ptr &)>;

    /// Each count takes a copy of clock as it is when the count starts: the thread may outlive it.
    TDueCounter(QObject &receiver, const TClock &clock, TDone done);
    /// Stops the count under way and never waits for it: its result is not handed on.
    ~TDueCounter();
    TDueCounter(const TDueCounter &) = delete;
    TDueCounter &operator=(const TDueCounter &) = delete;

    /// Starts a count of the history at historyPath from the known schedule. A count under way is
    /// left to itself: each hands on its own result.
    void Start(std::string historyPath, TScheduleSnapshot known);

    /// Waits until the last count started has ended and hands its result on (runs done) before it
    /// returns; at once when none runs.
    void Wait();

private:
    struct TJob;

    QObject &m_receiver;
    const TClock &m_clock;
    TDone m_done;
    std::shared_ptr<TJob> m_last;
};

} // namespace quenlark
