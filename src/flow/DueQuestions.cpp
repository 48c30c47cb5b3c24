// SPDX-License-Identifier: GPL-3.0-or-later
#include "flow/DueQuestions.h"

#include "content/Encoding.h"
#include "content/LessonState.h"
#include "content/QuestionTable.h"
#include "runtime/Convert.h"
#include "runtime/FileSource.h"
#include "runtime/TextFile.h"

#include <algorithm>
#include <array>
#include <map>
#include <string_view>
#include <unordered_map>

#include <sys/stat.h>

namespace quenlark {

namespace {

/// A source that ends early once a stop is asked for, as if its file ended there: whoever
/// asked takes nothing read from it then.
class TStoppableSource final : public TByteSource
{
public:
    TStoppableSource(TByteSource &source, const std::stop_token &stop) noexcept
        : m_source(source)
        , m_stop(stop)
    {}

    std::string_view Next() override { return m_stop.stop_requested() ? std::string_view() : m_source.Next(); }
    void Rewind() override { m_source.Rewind(); }
    void Finish() override
    {
        if (!m_stop.stop_requested())
            m_source.Finish();
    }

private:
    TByteSource &m_source;
    const std::stop_token &m_stop;
};

/// Reads the lesson file at path into table, no further than its size.
/// @return the digest of its bytes
/// @throws Error as TFileSource and LoadLesson do.
std::string ReadHistoryLesson(const std::string &path, TQuestionTable &table, const std::stop_token &stop)
{
    TFileSource file(path, TFileLength::AtMostItsSize);
    TStoppableSource stoppable(file, stop);
    TLessonState state;
    return LoadDigestedLesson(stoppable, table, state, 0).Digest;
}

/// A lesson file read for what is due: its questions by identity (none when it could not be read).
struct TLessonRead
{
    TQuestionTable Table;
    std::string Digest;
    std::unordered_map<std::string, std::int32_t> Keys;
    /// What stood at the path just before it was read.
    std::optional<TFileStamp> Stamp;
};
/// The lesson files read so far, by path.
using TLessonReads = std::map<std::string, TLessonRead>;

/// FindDueWithin over the lesson files read already into lessons, which keeps those it reads.
TDueQuestions FindDueIn(TLessonReads &lessons, const std::vector<TScheduledQuestion> &schedule, std::int64_t today,
                        std::int64_t days, const std::stop_token &stop)
{
    const std::int64_t lastDay = today + std::max<std::int64_t>(days, 1) - 1;
    std::vector<const TScheduledQuestion *> due;
    for (const TScheduledQuestion &question : schedule) {
        if (DueOn(question, lastDay))
            due.push_back(&question);
    }
    // Most overdue first; of those due the same day, the least stable first.
    std::stable_sort(due.begin(), due.end(), [](const TScheduledQuestion *a, const TScheduledQuestion *b) {
        if (a->DueDay != b->DueDay)
            return a->DueDay < b->DueDay;
        return a->State.Stability < b->State.Stability;
    });

    TDueQuestions found;
    std::map<std::string, std::size_t> missingPlaces;
    for (const TScheduledQuestion *question : due) {
        if (stop.stop_requested())
            break;
        auto [place, added] = lessons.try_emplace(question->LessonPath);
        TLessonRead &lesson = place->second;
        if (added)
            lesson.Stamp = LessonFileStamp(question->LessonPath);
        if (added && FileExists(question->LessonPath)) {
            bool readable = false;
            try {
                lesson.Digest = ReadHistoryLesson(question->LessonPath, lesson.Table, stop);
                readable = true;
            } catch (const Error &error) {
                // Its questions are counted with those of moved files, and the file is named once.
                found.Unread.push_back({question->LessonPath, error});
            }
            for (std::int32_t index = 0; readable && index < lesson.Table.LoadedCount(); ++index)
                lesson.Keys.try_emplace(KeyOfQuestion(lesson.Table, index), index);
        }
        const auto key = lesson.Keys.find(question->Key);
        if (key == lesson.Keys.end()) {
            ++found.Missing;
            const auto [missingPlace, firstMissing] =
                missingPlaces.try_emplace(question->LessonPath, found.MissingLessons.size());
            if (firstMissing)
                found.MissingLessons.push_back({question->LessonPath, question->LessonSha256, {}});
            found.MissingLessons[missingPlace->second].Keys.push_back(question->Key);
            continue;
        }
        const TQuestionRecord record = lesson.Table.FileOrder(key->second);
        const TextEncoding encoding = lesson.Table.Encoding();
        TDueQuestion &shown = found.Found.emplace_back();
        shown.Question.Question = ToUtf8(record.QuestionText, encoding);
        for (std::size_t k = 0; k < shown.Question.Answers.size(); ++k)
            shown.Question.Answers[k] = ToUtf8(record.Answers[k], encoding);
        shown.LessonPath = question->LessonPath;
        shown.LessonSha256 = lesson.Digest;
        shown.QuestionIndex = key->second;
        shown.Key = question->Key;
        shown.Answers = AnswersOfQuestion(lesson.Table, key->second);
        shown.DueDay = question->DueDay;
    }
    return found;
}

/// How many of found fall due on each of days days from today ([0] today, overdue ones included).
std::vector<std::int64_t> ForecastOf(const TDueQuestions &found, std::int64_t today, std::size_t days)
{
    std::vector<std::int64_t> forecast(days, 0);
    for (const TDueQuestion &question : found.Found) {
        const std::int64_t ahead = std::max<std::int64_t>(question.DueDay - today, 0);
        ++forecast[static_cast<std::size_t>(ahead)];
    }
    return forecast;
}

} // namespace

std::optional<TFileStamp> LessonFileStamp(const std::string &path)
{
    struct stat info
    {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return StampOf(info);
}

void AddUnread(std::vector<TUnreadLesson> &lessons, std::vector<TUnreadLesson> &&more)
{
    for (TUnreadLesson &lesson : more) {
        const bool named = std::any_of(lessons.begin(), lessons.end(),
                                       [&lesson](const TUnreadLesson &earlier) { return earlier.Path == lesson.Path; });
        if (!named)
            lessons.push_back(std::move(lesson));
    }
}

// Matches the answer history with the lesson files on disk, through a key computed from a
// question's texts rather than its place in a file. KeyOfQuestion computes that key;
// FillMissingKeys uses it to complete older history entries, and FindDue to locate scheduled
// questions in their files. CountDue runs the whole sequence on a history of its own: adopt a
// known schedule, fill the keys, take the schedule, then count what FindDue finds.
std::string KeyOfQuestion(const TQuestionTable &table, std::int32_t index)
{
    const TQuestionRecord record = table.FileOrder(index);
    std::array<std::string, 5> answers;
    // The views point into answers, which must therefore stay alive and unchanged until
    // QuestionKey returns.
    std::array<std::string_view, 5> views;
    for (std::size_t k = 0; k < answers.size(); ++k) {
        answers[k] = ToUtf8(record.Answers[k], table.Encoding());
        views[k] = answers[k];
    }
    return QuestionKey(ToUtf8(record.QuestionText, table.Encoding()), views);
}

std::int32_t AnswersOfQuestion(const TQuestionTable &table, std::int32_t index)
{
    const TQuestionRecord record = table.FileOrder(index);
    return static_cast<std::int32_t>(kAnswerSlots) - std::min<std::int32_t>(record.BlankCount, kAnswerSlots);
}

TQuestionFacts FactsOfQuestion(const TQuestionTable &table, std::int32_t index)
{
    return {KeyOfQuestion(table, index), AnswersOfQuestion(table, index)};
}

std::vector<TUnreadLesson> FillMissingKeys(THistory &history, const std::stop_token &stop)
{
    std::vector<TUnreadLesson> unread;
    for (const auto &[path, digest] : history.LessonsWithoutKeys()) {
        if (stop.stop_requested())
            break;
        if (!FileExists(path))
            continue;
        TQuestionTable table;
        std::string read;
        try {
            read = ReadHistoryLesson(path, table, stop);
        } catch (const Error &error) {
            // A lesson file that cannot be read keeps its answers unknown, as a moved one does;
            // the caller is told which.
            unread.push_back({path, error});
            continue;
        }
        if (read != digest || stop.stop_requested())
            continue;
        history.FillQuestionFacts(digest, [&table](std::int32_t index) { return FactsOfQuestion(table, index); });
    }
    return unread;
}

TDueQuestions FindDue(const std::vector<TScheduledQuestion> &schedule, std::int64_t today, const std::stop_token &stop)
{
    return FindDueWithin(schedule, today, 1, stop);
}

TDueQuestions FindDueWithin(const std::vector<TScheduledQuestion> &schedule, std::int64_t today, std::int64_t days,
                            const std::stop_token &stop)
{
    TLessonReads lessons;
    return FindDueIn(lessons, schedule, today, days, stop);
}

std::vector<std::int64_t> DueForecast(const std::vector<TScheduledQuestion> &schedule, std::int64_t today,
                                      std::size_t days)
{
    return ForecastOf(FindDueWithin(schedule, today, static_cast<std::int64_t>(days)), today, days);
}

TDueCount CountDue(const TClock &clock, const std::string &historyPath, TScheduleSnapshot known,
                   const std::stop_token &stop, const TStatementWatch &watch)
{
    // Asked to stop before it began: the history is not even opened.
    if (stop.stop_requested())
        return {};
    THistory history(clock, historyPath);
    history.StopWhen(stop);
    if (watch)
        history.WatchStatements(watch);
    history.SetScheduleRule(known.Rule);
    history.AdoptSchedule(std::move(known));
    TDueCount count;
    count.Unread = FillMissingKeys(history, stop);
    if (stop.stop_requested())
        return {};
    count.Schedule = history.ScheduleSnapshot();
    if (stop.stop_requested())
        return {};
    count.Stamp = count.Schedule.Stamp;
    count.Lessons = history.Lessons();
    count.Today = clock.LocalToday();
    // Today's questions and the forecast's share the lesson files read: each is read once.
    TLessonReads lessons;
    TDueQuestions due = FindDueIn(lessons, count.Schedule.Questions, count.Today, 1, stop);
    if (stop.stop_requested())
        return {};
    count.Due = static_cast<std::int64_t>(due.Found.size());
    std::unordered_map<std::string_view, std::size_t> places;
    for (const TDueQuestion &question : due.Found) {
        const auto [place, added] = places.try_emplace(question.LessonPath, count.DueByLesson.size());
        if (added)
            count.DueByLesson.push_back({question.LessonPath, 0});
        ++count.DueByLesson[place->second].Due;
    }
    count.MissingLessons = std::move(due.MissingLessons);
    AddUnread(count.Unread, std::move(due.Unread));
    // As DueForecast: the files that cannot be read are named by today's questions alone.
    if (!stop.stop_requested())
        count.Forecast = ForecastOf(
            FindDueIn(lessons, count.Schedule.Questions, count.Today, static_cast<std::int64_t>(kForecastDays), stop),
            count.Today, kForecastDays);
    for (const auto &[path, lesson] : lessons)
        count.LessonFiles.push_back({path, lesson.Stamp});
    // A file whose answers still lack their identities gives them once it is back.
    for (const auto &[path, digest] : history.LessonsWithoutKeys())
        count.LessonFiles.push_back({path, LessonFileStamp(path)});
    // Stopped on the way: whoever asked has gone, and what was found is of no use.
    if (stop.stop_requested())
        return {};
    count.Failure = history.PendingFailure();
    return count;
}

} // namespace quenlark
