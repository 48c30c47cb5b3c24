// SPDX-License-Identifier: GPL-3.0-or-later
#include "flow/ProgressByDay.h"

#include "flow/OrderModes.h"

#include <algorithm>
#include <utility>

namespace quenlark {

// Turns a lesson's recorded sessions into one point per local day, whole lessons and rounds in
// separate lists. Sessions are sorted by day first, because addTo compares only with the last
// point of a list. Both lists must come in empty, as each is paired with a click vector that
// starts empty here.
void TProgressByDay::Fill(std::string_view lessonSha256, TLessonStatistics &statistics) const
{
    // Lessons by local day, rounds apart; an aborted lesson, or one that got no click, shows nothing.
    const auto addTo = [](std::vector<TDayProgress> &days, std::vector<std::int64_t> &clicked, std::int64_t day,
                          const TSessionShare &session) {
        const std::string text = DayText(day);
        if (days.empty() || days.back().Day != text) {
            days.push_back({text, 0, 0});
            clicked.push_back(0);
        }
        TDayProgress &point = days.back();
        // Turns the share back into a count, so questions weigh equally, not sessions: 0.5 of 4
        // clicked gives 2, and a session with 5 of 6 makes it 7 of 10, 0.7.
        const double firstTry = point.FirstTryShare * static_cast<double>(clicked.back());
        clicked.back() += session.Clicked;
        point.FirstTryShare = (firstTry + static_cast<double>(session.FirstTry)) / static_cast<double>(clicked.back());
        ++point.Lessons;
    };
    std::vector<std::int64_t> lessonClicks, roundClicks;
    std::vector<TSessionShare> sessions = m_history.Sessions(lessonSha256);
    std::vector<std::pair<std::int64_t, std::size_t>> byDay;
    for (std::size_t k = 0; k < sessions.size(); ++k)
        byDay.emplace_back(m_history.Clock().LocalDay(ParseUtcTimestamp(sessions[k].EndedAt)), k);
    // Compares days only; sessions of one day keep the order Sessions gave them.
    std::stable_sort(byDay.begin(), byDay.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[day, k] : byDay) {
        const TSessionShare &session = sessions[k];
        // Without the click test, a day's first session could divide 0 by 0 in addTo.
        if (session.Aborted || session.Clicked == 0) {
            ++statistics.LessonsLeftOut;
            continue;
        }
        const bool round = session.RepeatRound > 0 || session.OrderMode == kMistakesOrder
                           || session.OrderMode == kHardestOrder || session.OrderMode == kReviewOrder;
        if (round)
            addTo(statistics.DailyRounds, roundClicks, day, session);
        else
            addTo(statistics.DailyLessons, lessonClicks, day, session);
    }
}

} // namespace quenlark
