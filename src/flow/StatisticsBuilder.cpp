// SPDX-License-Identifier: GPL-3.0-or-later
#include "flow/StatisticsBuilder.h"

#include "flow/DueQuestions.h"
#include "flow/HardestRanking.h"
#include "flow/ProgressByDay.h"

#include <algorithm>
#include <cstdint>

namespace quenlark {

// Gathers what the statistics window shows. Build fills the list of lessons, then the open
// lesson's progress by day, and with the schedule asked for also the due figures and the hardest
// questions. FillOpenFacts comes before both progress and ranking, so that they read the history
// with the open lesson's facts filled in.
void TStatisticsBuilder::FillOpenFacts() const
{
    const TQuestionTable &table = m_open->Table;
    m_history.FillQuestionFacts(m_open->Sha256, [&table](std::int32_t index) { return FactsOfQuestion(table, index); });
}

TLessonStatistics TStatisticsBuilder::Build(bool withSchedule, const std::function<std::size_t()> &drillLimit) const
{
    TLessonStatistics statistics;
    statistics.LessonPath = m_open ? m_open->Path : std::string();
    statistics.ScheduleKnown = withSchedule;
    statistics.Today = m_history.Clock().LocalToday();
    statistics.HistoryDamaged = m_history.Damaged();
    for (const THistoryLesson &lesson : m_due.Lessons(m_history)) {
        TLessonEntry &entry = statistics.Lessons.emplace_back();
        entry.LessonPath = lesson.LessonPath;
        entry.LastTakenAt = lesson.LastTakenAt;
        // Guards the division: with a zero count the share keeps its initial value, while 3 of 4
        // gives 0.75.
        if (lesson.LastClicked > 0)
            entry.LastFirstTryShare =
                static_cast<double>(lesson.LastFirstTry) / static_cast<double>(lesson.LastClicked);
    }
    if (m_open) {
        // The open lesson's earlier answers may still lack their identities: its file is read now.
        FillOpenFacts();
        TProgressByDay(m_history).Fill(m_open->Sha256, statistics);
    }
    if (!withSchedule)
        return statistics;

    // What a review would find, as the last count found it while nothing has changed since.
    (void)m_due.Fill(m_history, statistics);
    if (m_open) {
        // The list is ranked without a cut and the limit bounds the drill alone: 30 ranked with a
        // limit of 20 gives 20.
        statistics.Hardest = Hardest(SIZE_MAX);
        statistics.DrillQuestions = std::min(statistics.Hardest.size(), drillLimit());
    }
    return statistics;
}

std::vector<TMissedQuestion> TStatisticsBuilder::Hardest(std::size_t limit) const
{
    if (!m_open)
        return {};
    FillOpenFacts();
    return THardestRanking(m_history).Rank(m_open->Table, limit);
}

} // namespace quenlark
