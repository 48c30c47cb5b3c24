// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/ImportText.h"

#include "content/QuestionTable.h"

namespace quenlark {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

/// UTF-8 text in which every byte sequence that is not UTF-8 became U+FFFD.
std::string RepairUtf8(std::string_view text)
{
    if (IsValidUtf8(text))
        return std::string(text);
    std::string repaired;
    repaired.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80                    ? 1
                                   : lead >= 0xC2 && lead <= 0xDF ? 2
                                   : lead >= 0xE0 && lead <= 0xEF ? 3
                                   : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                                  : 0;
        if (length != 0 && IsValidUtf8(text.substr(i, length)) && i + length <= text.size()) {
            repaired += text.substr(i, length);
            i += length;
        } else {
            repaired += kReplacement;
            ++i;
        }
    }
    return repaired;
}

std::string LineEndNames(bool crLf, bool cr, bool lf)
{
    std::string names;
    const auto add = [&](bool present, std::string_view name) {
        if (!present)
            return;
        if (!names.empty())
            names += " and ";
        names += name;
    };
    add(crLf, "CR LF");
    add(cr, "CR");
    add(lf, "LF");
    return names.empty() ? "no line ends" : names + " line ends";
}

/// A text for a lesson line: line breaks become breakWith, other control characters spaces.
std::string LessonText(std::string_view text, char breakWith)
{
    // Breaks at either end of the text break nothing.
    const std::size_t first = text.find_first_not_of(std::string_view(" \t\v\0\n", 5));
    std::string line(first == std::string_view::npos ? std::string_view() : text.substr(first));
    while (!line.empty() && (line.back() == '\n' || Trim(line.substr(line.size() - 1)).empty()))
        line.pop_back();
    for (char &c : line) {
        if (c == '\n')
            c = breakWith;
        else if (static_cast<unsigned char>(c) < 0x20)
            c = ' ';
    }
    return std::string(Trim(line));
}

const char *EncodingName(const TImportResult &result)
{
    if (result.Encoding == TextEncoding::Windows1251)
        return "Windows-1251";
    return result.ByteOrderMark ? "UTF-8 with byte order mark" : "UTF-8";
}

std::string DescribeRu(const TImportProblem &problem)
{
    const std::string count = std::to_string(problem.Count);
    switch (problem.Issue) {
    case TImportIssue::Description: return "текст без блока ответов";
    case TImportIssue::Essay: return "вопрос-эссе (пустой блок ответов)";
    case TImportIssue::ShortAnswer: return "вопрос с кратким ответом";
    case TImportIssue::Numerical: return "числовой вопрос";
    case TImportIssue::Matching: return "вопрос на соответствие";
    case TImportIssue::BadBraces: return "скобки блока ответов не парные";
    case TImportIssue::TooFewAnswers: return "меньше двух ответов";
    case TImportIssue::TooManyAnswers: return "ответов " + count + ", а в вопросе урока их не больше пяти";
    case TImportIssue::NoRightAnswer: return "ни один ответ не отмечен «=» как правильный";
    case TImportIssue::WeightsOnly: return "у ответов есть веса, но ни один не даёт полного балла";
    case TImportIssue::SeveralRight: return "правильных ответов " + count + ", а в вопросе урока он один";
    case TImportIssue::EmptyQuestion: return "нет текста вопроса";
    case TImportIssue::EmptyAnswer: return "у ответа нет текста";
    case TImportIssue::WrongAnswerAt: return "неправильный ответ начинается с «@», которым в уроке отмечен правильный";
    case TImportIssue::AnswerIsBlankMark: return "ответ «#» в уроке означает пустое место";
    case TImportIssue::NotStarted: return "вопрос не начат, строка не прочитана";
    case TImportIssue::NotFinished: return "вопрос не закончен до начала следующего";
    case TImportIssue::UnknownLetter: return "«ANSWER: " + problem.Detail + "» не называет ни одного варианта";
    case TImportIssue::EndsUnfinished: return "файл кончается раньше строки ANSWER вопроса";
    case TImportIssue::TextCut: return "в тексте " + count + " байт, останутся первые 200";
    }
    return {};
}

} // namespace

std::string_view FormatName(TQuestionFormat format) noexcept
{
    switch (format) {
    case TQuestionFormat::Lesson: return "lesson";
    case TQuestionFormat::Gift: return "GIFT";
    case TQuestionFormat::Aiken: return "Aiken";
    }
    return {};
}

bool IsSkipped(TImportIssue issue) noexcept
{
    return issue != TImportIssue::TextCut && issue != TImportIssue::NotStarted;
}

std::string_view Trim(std::string_view text) noexcept
{
    constexpr std::string_view kSpace {" \t\v\0", 4};
    const std::size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

TImportText DecodeImportText(std::string_view bytes)
{
    TImportText text;
    if (bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
        text.ByteOrderMark = true;
        text.Utf8 = RepairUtf8(bytes.substr(kUtf8Bom.size()));
    } else if (IsValidUtf8(bytes)) {
        text.Utf8 = std::string(bytes);
    } else {
        text.Encoding = TextEncoding::Windows1251;
        text.Utf8 = Windows1251ToUtf8(bytes);
    }

    bool crLf = false;
    bool cr = false;
    bool lf = false;
    const std::string_view all = text.Utf8;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < all.size()) {
        const char c = all[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        text.Lines.push_back(all.substr(start, i - start));
        if (c == '\r' && i + 1 < all.size() && all[i + 1] == '\n') {
            crLf = true;
            i += 2;
        } else {
            (c == '\r' ? cr : lf) = true;
            ++i;
        }
        start = i;
    }
    if (start < all.size())
        text.Lines.push_back(all.substr(start));
    text.LineEnds = LineEndNames(crLf, cr, lf);
    return text;
}

TImportResult MakeResult(TQuestionFormat format, const TImportText &text)
{
    TImportResult result;
    result.Format = format;
    result.Encoding = text.Encoding;
    result.ByteOrderMark = text.ByteOrderMark;
    result.LineEnds = text.LineEnds;
    result.LineCount = static_cast<std::int64_t>(text.Lines.size());
    return result;
}

void AddQuestion(TImportResult &result, std::int64_t line, std::string_view question,
                 const std::vector<std::string> &answers, std::size_t right)
{
    const auto skip = [&](TImportIssue issue, std::int64_t count = 0) {
        result.Problems.push_back({issue, line, count, {}});
    };
    if (answers.size() < 2)
        return skip(TImportIssue::TooFewAnswers, static_cast<std::int64_t>(answers.size()));
    if (answers.size() > 5)
        return skip(TImportIssue::TooManyAnswers, static_cast<std::int64_t>(answers.size()));

    TLessonQuestion lesson;
    lesson.Question = LessonText(question, '/');
    if (lesson.Question.empty())
        return skip(TImportIssue::EmptyQuestion);
    for (std::size_t k = 0; k < lesson.Answers.size(); ++k) {
        if (k >= answers.size()) {
            lesson.Answers[k] = std::string(kBlankSlot);
            continue;
        }
        std::string text = LessonText(answers[k], ' ');
        if (text.empty())
            return skip(TImportIssue::EmptyAnswer);
        if (k == right) {
            text.insert(0, 1, '@');
        } else if (text.front() == '@') {
            return skip(TImportIssue::WrongAnswerAt);
        } else if (text == kBlankSlot) {
            return skip(TImportIssue::AnswerIsBlankMark);
        }
        lesson.Answers[k] = std::move(text);
    }

    const auto fit = [&](std::string &text) {
        if (text.size() <= kMaxTextLength)
            return;
        result.Problems.push_back({TImportIssue::TextCut, line, static_cast<std::int64_t>(text.size()), {}});
        text.resize(CutLength(text, kMaxTextLength, TextEncoding::Utf8));
    };
    fit(lesson.Question);
    for (std::size_t k = 0; k < answers.size(); ++k)
        fit(lesson.Answers[k]);
    result.Questions.push_back(std::move(lesson));
}

std::string DescribeImportProblem(const TImportProblem &problem)
{
    const std::string count = std::to_string(problem.Count);
    switch (problem.Issue) {
    case TImportIssue::Description: return "skipped: text without an answer block";
    case TImportIssue::Essay: return "skipped: an essay question (empty answer block)";
    case TImportIssue::ShortAnswer: return "skipped: a short-answer question";
    case TImportIssue::Numerical: return "skipped: a numerical question";
    case TImportIssue::Matching: return "skipped: a matching question";
    case TImportIssue::BadBraces: return "skipped: the braces of the answer block do not pair up";
    case TImportIssue::TooFewAnswers: return "skipped: fewer than two answers";
    case TImportIssue::TooManyAnswers: return "skipped: " + count + " answers; a lesson question holds at most 5";
    case TImportIssue::NoRightAnswer: return "skipped: no answer is marked right with \"=\"";
    case TImportIssue::WeightsOnly: return "skipped: the answers carry weights but none gets full credit";
    case TImportIssue::SeveralRight:
        return "skipped: " + count + " answers are right; a lesson question has exactly one";
    case TImportIssue::EmptyQuestion: return "skipped: the question has no text";
    case TImportIssue::EmptyAnswer: return "skipped: an answer has no text";
    case TImportIssue::WrongAnswerAt:
        return "skipped: a wrong answer starts with \"@\", which marks the right answer in a lesson";
    case TImportIssue::AnswerIsBlankMark: return "skipped: an answer is \"#\", which is an empty slot in a lesson";
    case TImportIssue::NotStarted: return "question not started; the line is ignored";
    case TImportIssue::NotFinished: return "skipped: question not finished before the next question started";
    case TImportIssue::UnknownLetter:
        return "skipped: \"ANSWER: " + problem.Detail + "\" names no option (the question has " + count + ")";
    case TImportIssue::EndsUnfinished: return "skipped: the file ends before the question's ANSWER line";
    case TImportIssue::TextCut: return "a text has " + count + " bytes; only the first 200 are kept";
    }
    return {};
}

std::string FormatImportReport(std::string_view fileName, const TImportResult &result)
{
    const std::size_t questions = result.Questions.size();
    std::string text(fileName);
    text += ": ";
    text += FormatName(result.Format);
    text += ", " + std::to_string(questions) + (questions == 1 ? " question, " : " questions, ");
    text += EncodingName(result);
    text += ", " + result.LineEnds;
    if (result.Problems.empty())
        return text + ", no problems\n";
    text +=
        ", " + std::to_string(result.Problems.size()) + (result.Problems.size() == 1 ? " problem\n" : " problems\n");
    for (const TImportProblem &problem : result.Problems)
        text += "  line " + std::to_string(problem.Line) + ": " + DescribeImportProblem(problem) + "\n";
    return text;
}

std::string ImportProblemLineRu(const TImportProblem &problem)
{
    return "строка " + std::to_string(problem.Line) + ": " + (IsSkipped(problem.Issue) ? "пропущено — " : "")
           + DescribeRu(problem) + ".";
}

std::string ImportSummary(const TImportResult &result, std::size_t shown)
{
    if (result.Problems.empty())
        return {};
    std::string text = "Вопросы прочитаны из файла " + std::string(FormatName(result.Format))
                       + ", но не всё вошло в урок как есть (" + std::to_string(result.Problems.size()) + "):\n";
    for (std::size_t i = 0; i < result.Problems.size() && i < shown; ++i) {
        text += "\n" + ImportProblemLineRu(result.Problems[i]);
    }
    if (result.Problems.size() > shown)
        text += "\n\n…и ещё " + std::to_string(result.Problems.size() - shown) + ". Полный список: quenlark --check";
    return text;
}

} // namespace quenlark
