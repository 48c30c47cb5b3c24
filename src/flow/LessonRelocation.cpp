// SPDX-License-Identifier: GPL-3.0-or-later
#include "flow/LessonRelocation.h"

#include "content/LessonState.h"
#include "content/QuestionTable.h"
#include "flow/DueQuestions.h"
#include "history/DigestedLesson.h"
#include "runtime/ByteSource.h"
#include "runtime/FileSource.h"

#include <algorithm>
#include <unordered_map>

namespace quenlark {

// Decides by content whether the file at one path is the lesson recorded at another. The digest is
// compared first, and question keys are tried only when no recorded digest matches. MoveLesson
// comes last, so an error while loading leaves the history unmoved.
TRelocation TLessonRelocation::Relocate(const std::string &from, const std::string &to)
{
    TQuestionTable table;
    TLessonState state;
    TFileSource file(to);
    const std::string digest = LoadDigestedLesson(file, table, state, 0).Digest;
    const std::vector<std::string> digests = m_history.LessonDigests(from);
    bool same = std::find(digests.begin(), digests.end(), digest) != digests.end();
    if (!same) {
        // An edited file is the lesson when it still holds a question the history saw there.
        std::unordered_map<std::string, std::int32_t> keys;
        // Of questions with equal keys the first index stays; the search below asks only whether a
        // key is present.
        for (std::int32_t index = 0; index < table.LoadedCount(); ++index)
            keys.try_emplace(KeyOfQuestion(table, index), index);
        const std::vector<TScheduledQuestion> &schedule = m_history.Schedule();
        // One entry must meet both conditions: a question scheduled under another path proves
        // nothing about this lesson.
        same = std::any_of(schedule.begin(), schedule.end(), [&](const TScheduledQuestion &question) {
            return question.LessonPath == from && keys.contains(question.Key);
        });
    }
    if (!same)
        return TRelocation::NotTheLesson;
    m_history.MoveLesson(from, to);
    return TRelocation::Moved;
}

} // namespace quenlark
