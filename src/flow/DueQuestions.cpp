// SPDX-License-Identifier: GPL-3.0-or-later
#include "flow/DueQuestions.h"

#include "content/Encoding.h"
#include "content/LessonState.h"
#include "content/QuestionTable.h"
#include "flow/LessonFlow.h"
#include "runtime/Convert.h"
#include "runtime/FileSource.h"
#include "runtime/TextFile.h"

#include <algorithm>
#include <array>
#include <map>
#include <unordered_map>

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

} // namespace

void AddUnread(std::vector<TUnreadLesson> &lessons, std::vector<TUnreadLesson> &&more)
{
    for (TUnreadLesson &lesson : more) {
        const bool named = std::any_of(lessons.begin(), lessons.end(),
                                       [&lesson](const TUnreadLesson &earlier) { return earlier.Path == lesson.Path; });
        if (!named)
            lessons.push_back(std::move(lesson));
    }
}

std::string KeyOfQuestion(const TQuestionTable &table, std::int32_t index)
{
    const TQuestionRecord record = table.FileOrder(index);
    std::array<std::string, 5> answers;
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

    struct TLessonRead
    {
        TQuestionTable Table;
        std::string Digest;
        std::unordered_map<std::string, std::int32_t> Keys;
    };
    std::map<std::string, TLessonRead> lessons;
    TDueQuestions found;
    std::map<std::string, std::size_t> missingPlaces;
    for (const TScheduledQuestion *question : due) {
        if (stop.stop_requested())
            break;
        auto [place, added] = lessons.try_emplace(question->LessonPath);
        TLessonRead &lesson = place->second;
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

std::vector<std::int64_t> DueForecast(const std::vector<TScheduledQuestion> &schedule, std::int64_t today,
                                      std::size_t days)
{
    std::vector<std::int64_t> forecast(days, 0);
    for (const TDueQuestion &question : FindDueWithin(schedule, today, static_cast<std::int64_t>(days)).Found) {
        const std::int64_t ahead = std::max<std::int64_t>(question.DueDay - today, 0);
        ++forecast[static_cast<std::size_t>(ahead)];
    }
    return forecast;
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
    count.Today = clock.LocalToday();
    TDueQuestions due = FindDue(count.Schedule.Questions, count.Today, stop);
    if (stop.stop_requested())
        return {};
    count.Due = static_cast<std::int64_t>(due.Found.size());
    AddUnread(count.Unread, std::move(due.Unread));
    count.Failure = history.PendingFailure();
    return count;
}

} // namespace quenlark
