// SPDX-License-Identifier: GPL-3.0-or-later
#include "flow/MistakesLesson.h"

#include "content/LessonFormat.h"

#include <algorithm>

namespace quenlark {

std::string LineEndBytes(TLineEndStyle style)
{
    switch (style) {
    case TLineEndStyle::Cr: return "\r";
    case TLineEndStyle::Lf: return "\n";
    case TLineEndStyle::None:
    case TLineEndStyle::CrLf:
    case TLineEndStyle::Mixed: break;
    }
    // A lesson whose lines end both ways is saved with the ends most lessons have.
    return "\r\n";
}

TMistakesLesson::TMistakesLesson(const TQuestionTable &table, std::vector<std::int32_t> indices)
{
    std::sort(indices.begin(), indices.end());
    m_questions.reserve(indices.size());
    for (const std::int32_t index : indices) {
        const TQuestionRecord record = table.FileOrder(index);
        TLessonQuestion &question = m_questions.emplace_back();
        question.Question = record.QuestionText;
        // A lesson made of another format's questions breaks their lines its own way, and its
        // slashes become line breaks too.
        if (record.LineBreak != kLineBreak)
            m_slashes += std::count(question.Question.begin(), question.Question.end(), kLineBreak);
        std::replace(question.Question.begin(), question.Question.end(), record.LineBreak, kLineBreak);
        for (std::size_t k = 0; k < question.Answers.size(); ++k)
            question.Answers[k] = record.Answers[k];
    }
}

} // namespace quenlark
