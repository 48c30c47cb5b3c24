// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/LessonCheck.h"

#include "content/QuestionTable.h"
#include "runtime/TextFile.h"

#include <array>

namespace quenlark {

namespace {

constexpr int kGroupLines = 6;
constexpr int kMaxBlanks = 3;

TLineEndStyle LineEndStyle(LineEnds ends, bool crLf, bool crAlone)
{
    if (ends == LineEnds::LineFeed)
        return TLineEndStyle::Lf;
    if (crLf && crAlone)
        return TLineEndStyle::Mixed;
    if (crLf)
        return TLineEndStyle::CrLf;
    return crAlone ? TLineEndStyle::Cr : TLineEndStyle::None;
}

const char *EncodingName(const TLessonReport &report)
{
    if (report.Encoding == TextEncoding::Windows1251)
        return "Windows-1251";
    return report.ByteOrderMark ? "UTF-8 with byte order mark" : "UTF-8";
}

const char *LineEndName(TLineEndStyle style)
{
    switch (style) {
    case TLineEndStyle::None: return "no line ends";
    case TLineEndStyle::CrLf: return "CR LF line ends";
    case TLineEndStyle::Cr: return "CR line ends";
    case TLineEndStyle::Lf: return "LF line ends";
    case TLineEndStyle::Mixed: return "CR LF and CR line ends";
    }
    return "";
}

std::string Describe(const TLessonProblem &problem)
{
    const std::string count = std::to_string(problem.Count);
    switch (problem.Kind) {
    case TProblemKind::NoMarkedAnswer:
        return "no answer is marked with \"@\"";
    case TProblemKind::SeveralMarkedAnswers:
        return count + " answers are marked with \"@\"; only the last of them counts";
    case TProblemKind::TooManyBlanks:
        return count + " of the 5 answer lines are \"#\"; at most 3 may be";
    case TProblemKind::EmptyQuestion:
        return "the question line is empty";
    case TProblemKind::LineCut:
        return "the line has " + count + " bytes; only the first 200 are kept";
    case TProblemKind::ShortLastGroup:
        return "the file ends after " + count + " of the question's 6 lines";
    case TProblemKind::NotInEncoding:
        return "the line holds " + count + " characters that Windows-1251 has no byte for";
    }
    return {};
}

std::string DescribeRu(const TLessonProblem &problem)
{
    const std::string count = std::to_string(problem.Count);
    switch (problem.Kind) {
    case TProblemKind::NoMarkedAnswer:
        return "нет ответа, отмеченного «@»";
    case TProblemKind::SeveralMarkedAnswers:
        return "отмечено ответов: " + count + ", засчитывается последний";
    case TProblemKind::TooManyBlanks:
        return "пустых ответов «#»: " + count + ", а можно не больше трёх";
    case TProblemKind::EmptyQuestion:
        return "пустой вопрос";
    case TProblemKind::LineCut:
        return "в строке " + count + " байт, останутся первые 200";
    case TProblemKind::ShortLastGroup:
        return "файл кончается на " + count + "-й строке вопроса из шести";
    case TProblemKind::NotInEncoding:
        return "знаков, которых нет в кодировке Windows-1251: " + count;
    }
    return {};
}

} // namespace

std::string DescribeProblem(const TLessonProblem &problem)
{
    return Describe(problem);
}

std::string DescribeProblemRu(const TLessonProblem &problem)
{
    return DescribeRu(problem);
}

void CheckQuestion(std::span<const TGroupLine> lines, std::int64_t question, std::int64_t firstLine,
                   std::vector<TLessonProblem> &problems)
{
    int marked = 0;
    int blanks = 0;
    std::int64_t line = firstLine;
    for (std::size_t k = 0; k < lines.size(); ++k, ++line) {
        const TGroupLine &text = lines[k];
        if (text.Length > kMaxTextLength)
            problems.push_back({TProblemKind::LineCut, question, line, static_cast<std::int64_t>(text.Length)});
        if (k == 0)
            continue;
        if (text.Length == kBlankSlot.size() && text.Text == kBlankSlot)
            ++blanks;
        else if (text.Length > 0 && !text.Text.empty() && text.Text.front() == '@')
            ++marked;
    }
    if (lines.empty() || lines.front().Length == 0)
        problems.push_back({TProblemKind::EmptyQuestion, question, firstLine, 0});
    if (marked == 0)
        problems.push_back({TProblemKind::NoMarkedAnswer, question, firstLine, 0});
    if (marked > 1)
        problems.push_back({TProblemKind::SeveralMarkedAnswers, question, firstLine, marked});
    if (blanks > kMaxBlanks)
        problems.push_back({TProblemKind::TooManyBlanks, question, firstLine, blanks});
    if (lines.size() < kGroupLines)
        problems.push_back({TProblemKind::ShortLastGroup, question, firstLine, static_cast<std::int64_t>(lines.size())});
}

TLessonReport CheckLesson(std::string_view bytes)
{
    const TLessonText lesson = SplitLessonText(bytes);
    TLessonReport report;
    report.Encoding = lesson.Encoding;
    report.ByteOrderMark = TextBeforeEndMark(bytes).substr(0, kUtf8Bom.size()) == kUtf8Bom;

    LineReader reader(lesson.Text, lesson.Ends);
    std::int64_t line = 0;
    bool crLf = false;
    bool crAlone = false;
    std::array<TGroupLine, kGroupLines> group{};
    while (!reader.AtEnd()) {
        const std::int64_t question = ++report.QuestionCount;
        std::size_t present = 0;
        for (int k = 0; k < kGroupLines; ++k) {
            // The end is tested before a group's first line only: later lines may be missing.
            if (k > 0 && reader.AtEnd())
                break;
            const std::size_t start = reader.position();
            const std::string_view text = reader.ReadLine();
            // What the line end took: nothing at the end of the text, one byte, or CR LF.
            const std::size_t ending = reader.position() - start - text.size();
            crLf = crLf || ending == 2;
            crAlone = crAlone || ending == 1;
            group[present++] = {text, text.size()};
        }
        CheckQuestion(std::span(group.data(), present), question, line + 1, report.Problems);
        line += static_cast<std::int64_t>(present);
    }
    report.LineEnds = LineEndStyle(lesson.Ends, crLf, crAlone);
    return report;
}

std::string FormatReport(std::string_view fileName, const TLessonReport &report)
{
    std::string text(fileName);
    text += ": " + std::to_string(report.QuestionCount) + (report.QuestionCount == 1 ? " question, " : " questions, ");
    text += EncodingName(report);
    text += ", ";
    text += LineEndName(report.LineEnds);
    if (report.Problems.empty()) {
        text += ", no problems\n";
        return text;
    }
    text += ", " + std::to_string(report.Problems.size()) + (report.Problems.size() == 1 ? " problem\n" : " problems\n");
    for (const TLessonProblem &problem : report.Problems) {
        text += "  question " + std::to_string(problem.Question) + ", line " + std::to_string(problem.Line) + ": "
                + Describe(problem) + "\n";
    }
    return text;
}

std::string ProblemSummary(const TLessonReport &report, std::size_t shown)
{
    std::string text = "Урок открыт, но в нём есть ошибки оформления (" + std::to_string(report.Problems.size())
                       + "):\n";
    for (std::size_t i = 0; i < report.Problems.size() && i < shown; ++i) {
        const TLessonProblem &problem = report.Problems[i];
        text += "\nвопрос " + std::to_string(problem.Question) + ", строка " + std::to_string(problem.Line) + ": "
                + DescribeRu(problem) + ".";
    }
    if (report.Problems.size() > shown)
        text += "\n\n…и ещё " + std::to_string(report.Problems.size() - shown) + ". Полный список: quenlark --check";
    return text;
}

} // namespace quenlark
