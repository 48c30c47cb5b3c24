// SPDX-License-Identifier: GPL-3.0-or-later
#include "flow/DueStatistics.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace quenlark {

namespace {

std::vector<TMissingLessonEntry> MissingEntries(const std::vector<TMissingLesson> &lessons)
{
    std::vector<TMissingLessonEntry> entries;
    entries.reserve(lessons.size());
    for (const TMissingLesson &lesson : lessons)
        entries.push_back({lesson.LessonPath, static_cast<std::int32_t>(lesson.Keys.size())});
    return entries;
}

/// Every lesson listed gets its count: those the dues do not name have none due.
void SetDueToday(std::vector<TLessonEntry> &lessons, const std::vector<TLessonDue> &dues)
{
    std::unordered_map<std::string_view, std::int64_t> byLesson;
    for (const TLessonDue &due : dues)
        byLesson[due.LessonPath] += due.Due;
    for (TLessonEntry &entry : lessons) {
        const auto found = byLesson.find(entry.LessonPath);
        entry.DueToday = found == byLesson.end() ? 0 : found->second;
    }
}

} // namespace

void TDueStatistics::Counted(const TDueCount &count)
{
    // A count that could not read the history whole has no stamp to hold by.
    if (!count.Stamp || count.Forecast.size() != kForecastDays) {
        m_counted.reset();
        return;
    }
    m_counted = TCounted {*count.Stamp,   count.Today,       count.DueByLesson, MissingEntries(count.MissingLessons),
                          count.Forecast, count.LessonFiles, count.Lessons};
}

bool TDueStatistics::StampHolds(THistory &history) const
{
    // The stamp is a few index look-ups: nothing of the sessions or the answers is read.
    return m_counted && history.ScheduleCurrent() && history.KeptSchedule().Stamp == m_counted->Stamp;
}

std::vector<THistoryLesson> TDueStatistics::Lessons(THistory &history) const
{
    return StampHolds(history) ? m_counted->Lessons : history.Lessons();
}

bool TDueStatistics::CountHolds(THistory &history, std::int64_t today) const
{
    // A lesson file's stamp is a look at its name: nothing of it is read.
    if (!m_counted || m_counted->Today != today || !StampHolds(history))
        return false;
    return std::all_of(m_counted->LessonFiles.begin(), m_counted->LessonFiles.end(),
                       [](const TLessonFileSeen &file) { return LessonFileStamp(file.Path) == file.Stamp; });
}

bool TDueStatistics::Fill(THistory &history, TLessonStatistics &statistics) const
{
    if (CountHolds(history, statistics.Today)) {
        SetDueToday(statistics.Lessons, m_counted->DueByLesson);
        statistics.MissingLessons = m_counted->MissingLessons;
        statistics.DueForecast = m_counted->Forecast;
        return true;
    }
    // What a review would find today, by lesson file. As the review does: a lesson file that
    // cannot be read counts with the moved ones.
    (void)FillMissingKeys(history);
    const std::vector<TScheduledQuestion> &schedule = history.Schedule();
    const TDueQuestions due = FindDue(schedule, statistics.Today);
    std::vector<TLessonDue> dues;
    dues.reserve(due.Found.size());
    for (const TDueQuestion &question : due.Found)
        dues.push_back({question.LessonPath, 1});
    SetDueToday(statistics.Lessons, dues);
    statistics.MissingLessons = MissingEntries(due.MissingLessons);
    // The forecast over every lesson, of the questions a review would find on each day:
    // overdue questions fall due today.
    statistics.DueForecast = DueForecast(schedule, statistics.Today, kForecastDays);
    return false;
}

} // namespace quenlark
