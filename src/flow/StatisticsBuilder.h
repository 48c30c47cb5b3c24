// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "content/QuestionTable.h"
#include "flow/DueStatistics.h"
#include "flow/LessonStatistics.h"
#include "history/History.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quenlark {

/// The lesson open in the trainer, as the statistics read it.
struct TOpenLesson
{
    const std::string &Path;
    /// The digest of its bytes, by which the history knows its sessions.
    const std::string &Sha256;
    const TQuestionTable &Table;
};

/// What the statistics window shows, put together from the rooms that make each part: the list
/// of lessons and the figures of what is due (TDueStatistics: the last count's while they hold),
/// the open lesson's progress by day (TProgressByDay) and its hardest questions
/// (THardestRanking).
class TStatisticsBuilder final
{
public:
    TStatisticsBuilder(THistory &history, const TDueStatistics &due, std::optional<TOpenLesson> open) noexcept
        : m_history(history)
        , m_due(due)
        , m_open(open)
    {}

    /// Of every lesson, and of the open one when there is one. Without withSchedule nothing that
    /// needs the review schedule is read (ScheduleKnown is false); with it, a drill takes at most
    /// drillLimit() of the hardest questions.
    TLessonStatistics Build(bool withSchedule, const std::function<std::size_t()> &drillLimit) const;
    /// The open lesson's hardest questions, at most limit; none with no lesson open.
    std::vector<TMissedQuestion> Hardest(std::size_t limit) const;

private:
    /// Gives the open lesson's earlier answers without identities theirs, from its table.
    void FillOpenFacts() const;

    THistory &m_history;
    const TDueStatistics &m_due;
    std::optional<TOpenLesson> m_open;
};

} // namespace quenlark
