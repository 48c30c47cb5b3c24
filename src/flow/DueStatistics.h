// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "flow/DueQuestions.h"
#include "flow/LessonStatistics.h"
#include "history/History.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace quenlark {

/// What the statistics window shows of what is due: each lesson's count, the lessons whose due
/// questions are not found, the forecast. The last count's figures are kept and given again while
/// the history's stamp, the local day and the lesson files the count looked at are the count's, so
/// that the window reads no lesson file on its own thread; otherwise they are found again as a
/// review would find them.
class TDueStatistics final
{
public:
    /// Keeps what a count found (its schedule is the history's to adopt).
    void Counted(const TDueCount &count);
    /// Forgets the count kept: what is asked next is found again.
    void Forget() noexcept { m_counted.reset(); }

    /// Every lesson file of the history, as the count read them while the history's stamp is
    /// the count's; read now otherwise.
    std::vector<THistoryLesson> Lessons(THistory &history) const;

    /// Fills in the due counts of statistics.Lessons, statistics.MissingLessons and
    /// statistics.DueForecast for the day statistics.Today.
    /// @return whether the count's figures were taken: nothing they depend on had changed.
    bool Fill(THistory &history, TLessonStatistics &statistics) const;

private:
    /// Whether the history's stamp is the count's: the sessions are as the count read them.
    bool StampHolds(THistory &history) const;
    /// Whether the count kept holds for the history as it is now, on day today.
    bool CountHolds(THistory &history, std::int64_t today) const;

    struct TCounted
    {
        TScheduleStamp Stamp;
        std::int64_t Today = 0;
        std::vector<TLessonDue> DueByLesson;
        std::vector<TMissingLessonEntry> MissingLessons;
        std::vector<std::int64_t> Forecast;
        std::vector<TLessonFileSeen> LessonFiles;
        std::vector<THistoryLesson> Lessons;
    };
    std::optional<TCounted> m_counted;
};

} // namespace quenlark
