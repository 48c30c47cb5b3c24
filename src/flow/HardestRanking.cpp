// SPDX-License-Identifier: GPL-3.0-or-later
#include "flow/HardestRanking.h"

#include "content/Encoding.h"
#include "flow/DueQuestions.h"
#include "history/Fsrs.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace quenlark {

// Joins the table's questions to the review schedule by key, scores each match by its chance of
// recall today, and sorts the matches. The limit is applied only after the sort, so it keeps the
// hardest questions and not the first ones met in the schedule.
std::vector<TMissedQuestion> THardestRanking::Rank(const TQuestionTable &questions, std::size_t limit) const
{
    std::vector<TMissedQuestion> hardest;
    std::unordered_map<std::string, std::int32_t> keys;
    // When two questions share a key, try_emplace keeps the lower index, so the result points at
    // the first of them in the table.
    for (std::int32_t index = 0; index < questions.LoadedCount(); ++index)
        keys.try_emplace(KeyOfQuestion(questions, index), index);

    const std::int64_t today = m_history.Clock().LocalToday();
    const TFsrs fsrs(m_history.ScheduleRule());
    std::vector<std::pair<double, TMissedQuestion>> ranked;
    for (const TScheduledQuestion &question : m_history.Schedule()) {
        const auto found = keys.find(question.Key);
        // Schedule entries whose key is not in this table are passed over here.
        if (question.Misses == 0 || found == keys.end())
            continue;
        const double recall =
            fsrs.Retrievability(question.State.Stability, static_cast<double>(today - question.LastDay));
        TMissedQuestion missed;
        missed.QuestionIndex = found->second;
        const TQuestionRecord record = questions.FileOrder(found->second);
        // A line break of the question is an LF, whatever byte the lesson breaks its lines with.
        std::string text(record.QuestionText);
        // The break is replaced before the conversion because LineBreak is a byte of the lesson's
        // own encoding.
        std::replace(text.begin(), text.end(), record.LineBreak, '\n');
        missed.QuestionText = ToUtf8(text, questions.Encoding());
        // The first answer starting with '@' is taken without its mark; with none, RightAnswer
        // keeps its initial value.
        for (const std::string_view answer : record.Answers) {
            if (!answer.empty() && answer.front() == '@') {
                missed.RightAnswer = ToUtf8(answer.substr(1), questions.Encoding());
                break;
            }
        }
        missed.Misses = question.Misses;
        missed.LastMissedAt = question.LastMissedAt;
        ranked.emplace_back(recall, std::move(missed));
    }
    // The least likely to be recalled first; of equal chances the most missed, then file order.
    std::sort(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) {
        // Misses decide only between exactly equal chances: 0.4 with one miss comes before 0.7
        // with five.
        if (a.first != b.first)
            return a.first < b.first;
        if (a.second.Misses != b.second.Misses)
            return a.second.Misses > b.second.Misses;
        return a.second.QuestionIndex < b.second.QuestionIndex;
    });
    for (auto &[recall, missed] : ranked) {
        if (hardest.size() >= limit)
            break;
        hardest.push_back(std::move(missed));
    }
    return hardest;
}

} // namespace quenlark
