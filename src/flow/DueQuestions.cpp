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

void FillMissingKeys(THistory &history)
{
    for (const auto &[path, digest] : history.LessonsWithoutKeys()) {
        if (!FileExists(path))
            continue;
        TQuestionTable table;
        TLessonState state;
        std::string read;
        try {
            TFileSource file(path);
            TDigestingSource digesting(file);
            LoadLesson(digesting, table, state, 0);
            read = digesting.HexDigest();
        } catch (const Error &) {
            // A lesson file that cannot be read keeps its answers unknown, as a moved one does.
            continue;
        }
        if (read != digest)
            continue;
        history.FillQuestionKeys(digest, [&table](std::int32_t index) { return KeyOfQuestion(table, index); });
    }
}

TDueQuestions FindDue(const std::vector<TScheduledQuestion> &schedule, std::int64_t today)
{
    std::vector<const TScheduledQuestion *> due;
    for (const TScheduledQuestion &question : schedule) {
        if (question.DueDay <= today)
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
        auto [place, added] = lessons.try_emplace(question->LessonPath);
        TLessonRead &lesson = place->second;
        if (added && FileExists(question->LessonPath)) {
            bool readable = false;
            try {
                TFileSource file(question->LessonPath);
                TDigestingSource digesting(file);
                TLessonState state;
                LoadLesson(digesting, lesson.Table, state, 0);
                lesson.Digest = digesting.HexDigest();
                readable = true;
            } catch (const Error &) {
                // Its questions are counted with those of moved files, and named once.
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
    }
    return found;
}

TDueCount CountDue(const std::string &historyPath, TScheduleSnapshot known)
{
    THistory history(historyPath);
    history.AdoptSchedule(std::move(known));
    FillMissingKeys(history);
    TDueCount count;
    count.Schedule = history.ScheduleSnapshot();
    count.Due = static_cast<std::int64_t>(FindDue(count.Schedule.Questions, LocalToday()).Found.size());
    count.Failure = history.PendingFailure();
    return count;
}

} // namespace quenlark
