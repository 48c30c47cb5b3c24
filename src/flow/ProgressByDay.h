// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "flow/LessonStatistics.h"
#include "history/History.h"

#include <string_view>

namespace quenlark {

/// The statistics window's progress of one lesson file by local day: its whole lessons and its
/// rounds (repeats of mistakes, drills of the hardest, reviews) apart, each day's share right at
/// the first try, from the sessions the history recorded of it.
class TProgressByDay final
{
public:
    explicit TProgressByDay(THistory &history) noexcept
        : m_history(history)
    {}

    /// Fills in statistics.DailyLessons, DailyRounds and LessonsLeftOut for the lesson file with
    /// that digest.
    void Fill(std::string_view lessonSha256, TLessonStatistics &statistics) const;

private:
    THistory &m_history;
};

} // namespace quenlark
