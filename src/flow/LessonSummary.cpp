// SPDX-License-Identifier: GPL-3.0-or-later
#include "flow/LessonSummary.h"

#include "content/QuestionTable.h"
#include "flow/LessonMemory.h"
#include "formats/ImportText.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace quenlark {

namespace {

/// Lesson bytes as UTF-8 that any reader takes: a UTF-8 lesson's text cut inside a character
/// ends in U+FFFD.
std::string ReportText(std::string_view bytes, TextEncoding encoding)
{
    return RepairUtf8(ToUtf8(bytes, encoding));
}

void AppendRow(std::string &out, std::initializer_list<std::string_view> fields)
{
    bool first = true;
    for (const std::string_view field : fields) {
        if (!std::exchange(first, false))
            out += ',';
        out += CsvField(field);
    }
    out += "\r\n";
}

} // namespace

std::optional<std::int64_t> TLessonSummary::Seconds() const noexcept
{
    if (!StartedAt || !EndedAt || *EndedAt < *StartedAt)
        return std::nullopt;
    return *EndedAt - *StartedAt;
}

TLessonSummary MakeLessonSummary(const std::vector<TShownQuestion> &shown, const TQuestionTable &questions)
{
    TLessonSummary summary;
    summary.Encoding = questions.Encoding();
    for (const TShownQuestion &question : shown) {
        // The question on screen when the lesson was aborted, before any click, taught nothing.
        if (question.WrongClicks > 0 || question.AnsweredRight)
            ++summary.Clicked;
        if (question.AnsweredRight && question.WrongClicks == 0)
            ++summary.FirstTry;
        if (question.WrongPicks.empty())
            continue;
        // Random order may show a question twice: it is listed once, with the picks of each time.
        auto missed = std::find_if(summary.Missed.begin(), summary.Missed.end(), [&](const TSummaryQuestion &listed) {
            return listed.QuestionIndex == question.Index;
        });
        if (missed == summary.Missed.end()) {
            const TQuestionRecord record = questions[question.Index];
            TSummaryQuestion &added = summary.Missed.emplace_back();
            added.QuestionIndex = question.Index;
            added.Question = record.QuestionText;
            added.LineBreak = record.LineBreak;
            // The answer the lesson took as right: of several marked ones the last shown, as on screen.
            for (const std::string_view answer : record.Answers) {
                if (IsMarkedAnswer(answer))
                    added.RightAnswer = answer.substr(1);
            }
            missed = summary.Missed.end() - 1;
        }
        missed->WrongPicks.insert(missed->WrongPicks.end(), question.WrongPicks.begin(), question.WrongPicks.end());
    }
    return summary;
}

std::string CsvField(std::string_view text)
{
    const bool quoted = text.find_first_of(",\"\r\n") != std::string_view::npos
                        || (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quoted)
        return std::string(text);
    std::string field = "\"";
    for (const char c : text) {
        if (c == '"')
            field += '"';
        field += c;
    }
    field += '"';
    return field;
}

std::string SummaryReport(const TLessonSummary &summary, const TSummaryReportWords &words)
{
    std::string out(kUtf8Bom);
    AppendRow(out, {words.Question, words.WrongPicks, words.RightAnswer});
    for (const TSummaryQuestion &question : summary.Missed) {
        // A line break of the question stays one, inside its cell, as a spreadsheet writes it.
        std::string text = question.Question;
        std::replace(text.begin(), text.end(), question.LineBreak, '\n');
        std::string picks;
        for (std::size_t k = 0; k < question.WrongPicks.size(); ++k) {
            if (k > 0)
                picks += words.PickSeparator;
            picks += ReportText(question.WrongPicks[k], summary.Encoding);
        }
        AppendRow(out, {ReportText(text, summary.Encoding), picks, ReportText(question.RightAnswer, summary.Encoding)});
    }
    return out;
}

} // namespace quenlark
