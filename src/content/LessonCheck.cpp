// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/LessonCheck.h"

#include "content/LessonScanner.h"
#include "content/QuestionTable.h"
#include "runtime/ByteSource.h"
#include "runtime/TextFile.h"

#include <array>
#include <limits>

namespace quenlark {

namespace {

constexpr int kMaxBlanks = 3;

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
    case TProblemKind::NoMarkedAnswer: return "no answer is marked with \"@\"";
    case TProblemKind::SeveralMarkedAnswers:
        return count + " answers are marked with \"@\"; only the last of them counts";
    case TProblemKind::TooManyBlanks: return count + " of the 5 answer lines are \"#\"; at most 3 may be";
    case TProblemKind::EmptyQuestion: return "the question line is empty";
    case TProblemKind::LineCut: return "the line has " + count + " bytes; only the first 200 are kept";
    case TProblemKind::ShortLastGroup: return "the file ends after " + count + " of the question's 6 lines";
    case TProblemKind::NotInEncoding:
        return "the line holds " + count + " characters that Windows-1251 has no byte for";
    case TProblemKind::EmptyLesson: return "the file holds no question";
    case TProblemKind::InvalidUtf8:
        return "the file starts with a UTF-8 byte order mark, but from this line on its text is not UTF-8";
    case TProblemKind::MixedLineEnds:
        return "this line ends with CR, the lines before it with LF alone: the line ends are mixed, "
               "and every line is read as ending at CR";
    }
    return {};
}

std::string DescribeRu(const TLessonProblem &problem)
{
    const std::string count = std::to_string(problem.Count);
    switch (problem.Kind) {
    case TProblemKind::NoMarkedAnswer: return "нет ответа, отмеченного «@»";
    case TProblemKind::SeveralMarkedAnswers: return "отмечено ответов: " + count + ", засчитывается последний";
    case TProblemKind::TooManyBlanks: return "пустых ответов «#»: " + count + ", а можно не больше трёх";
    case TProblemKind::EmptyQuestion: return "пустой вопрос";
    case TProblemKind::LineCut: return "в строке " + count + " байт, останутся первые 200";
    case TProblemKind::ShortLastGroup: return "файл кончается на " + count + "-й строке вопроса из шести";
    case TProblemKind::NotInEncoding: return "знаков, которых нет в кодировке Windows-1251: " + count;
    case TProblemKind::EmptyLesson: return "в файле нет ни одного вопроса";
    case TProblemKind::InvalidUtf8: return "файл начинается с метки UTF-8, но с этой строки его текст не в UTF-8";
    case TProblemKind::MixedLineEnds:
        return "эта строка кончается на CR, а строки до неё — на LF: концы строк смешаны, "
               "и все строки читаются до CR";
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
        else if (text.Length > 0 && IsMarkedAnswer(text.Text))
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
        problems.push_back(
            {TProblemKind::ShortLastGroup, question, firstLine, static_cast<std::int64_t>(lines.size())});
}

TLineEndStyle LineEndStyle(LineEnds ends, bool crLf, bool crAlone) noexcept
{
    if (ends == LineEnds::LineFeed)
        return TLineEndStyle::Lf;
    if (crLf && crAlone)
        return TLineEndStyle::Mixed;
    if (crLf)
        return TLineEndStyle::CrLf;
    return crAlone ? TLineEndStyle::Cr : TLineEndStyle::None;
}

TLessonReport CheckLesson(TByteSource &source, const TProblemSink &sink, std::size_t problemsKept,
                          const TLessonReport *earlier)
{
    TLessonReport report;
    detail::TKeepingSink keeping(report, problemsKept, &sink);
    detail::TCheckHandler<detail::TKeepingSink> check(keeping);
    detail::TLineEndDecision known;
    if (earlier != nullptr) {
        known.Ends = earlier->LineEnds == TLineEndStyle::Lf ? LineEnds::LineFeed : LineEnds::CarriageReturn;
        // Found before anything else, a mixed line end is always the first problem.
        if (!earlier->Problems.empty() && earlier->Problems.front().Kind == TProblemKind::MixedLineEnds)
            known.MixedLine = earlier->Problems.front().Line;
    }
    const detail::TScanOutcome outcome = detail::ScanLesson(source, check, earlier != nullptr ? &known : nullptr);
    detail::FinishReport(outcome, report, keeping);
    return report;
}

TLessonReport CheckLesson(std::string_view bytes)
{
    TMemorySource source(bytes);
    return CheckLesson(source, {}, std::numeric_limits<std::size_t>::max());
}

std::string FormatReportHeader(std::string_view fileName, const TLessonReport &report)
{
    std::string text(fileName);
    text += ": " + std::to_string(report.QuestionCount) + (report.QuestionCount == 1 ? " question, " : " questions, ");
    text += EncodingName(report);
    text += ", ";
    text += LineEndName(report.LineEnds);
    if (report.ProblemCount == 0)
        return text + ", no problems\n";
    return text + ", " + std::to_string(report.ProblemCount)
           + (report.ProblemCount == 1 ? " problem\n" : " problems\n");
}

std::string FormatProblem(const TLessonProblem &problem)
{
    std::string text = "  ";
    if (problem.Question > 0)
        text += "question " + std::to_string(problem.Question) + ", ";
    if (problem.Line > 0)
        text += "line " + std::to_string(problem.Line) + ": ";
    return text + Describe(problem) + "\n";
}

std::string FormatReport(std::string_view fileName, const TLessonReport &report)
{
    std::string text = FormatReportHeader(fileName, report);
    for (const TLessonProblem &problem : report.Problems)
        text += FormatProblem(problem);
    return text;
}

std::string ProblemSummary(const TLessonReport &report, std::size_t shown)
{
    std::string text = "Урок открыт, но в нём есть ошибки оформления (" + std::to_string(report.ProblemCount) + "):\n";
    std::size_t listed = 0;
    for (; listed < report.Problems.size() && listed < shown; ++listed) {
        const TLessonProblem &problem = report.Problems[listed];
        text += "\n";
        if (problem.Question > 0)
            text += "вопрос " + std::to_string(problem.Question) + ", ";
        if (problem.Line > 0)
            text += "строка " + std::to_string(problem.Line) + ": ";
        text += DescribeRu(problem) + ".";
    }
    if (report.ProblemCount > static_cast<std::int64_t>(listed))
        text += "\n\n…и ещё " + std::to_string(report.ProblemCount - static_cast<std::int64_t>(listed))
                + ". Полный список: quenlark --check";
    return text;
}

} // namespace quenlark
