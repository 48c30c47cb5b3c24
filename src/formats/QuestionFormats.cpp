// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/QuestionFormats.h"

#include "content/LessonCheck.h"
#include "content/QuestionTable.h"
#include "formats/MoodleXml.h"
#include "runtime/FileSource.h"

#include <algorithm>
#include <optional>

namespace quenlark {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

/// A text in GIFT, trimmed: its control characters escaped, a line break "\\n". A text that GIFT
/// would read as a format name, a weight, a category line or a comment starts with "[plain]".
std::string GiftText(std::string_view text)
{
    std::string gift;
    if (text.starts_with("[") || text.starts_with("%") || text.starts_with("$CATEGORY:") || text.starts_with("//"))
        gift = "[plain]";
    for (const char c : text) {
        if (c == '\n')
            gift += "\\n";
        else if (c == '\\' || c == '~' || c == '=' || c == '#' || c == '{' || c == '}' || c == ':')
            (gift += '\\') += c;
        else if (static_cast<unsigned char>(c) < 0x20)
            gift += ' ';
        else
            gift += c;
    }
    return gift;
}

/// A text on one line of an Aiken file.
std::string AikenText(std::string_view text)
{
    std::string line(text);
    std::replace_if(
        line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, ' ');
    return line;
}

/// Whether a problem shows an answer block that only GIFT writes: "{text}" and "{}" could be
/// any text in braces.
bool ShowsGift(const TImportProblem &problem)
{
    switch (problem.Issue) {
    case TImportIssue::Description:
    case TImportIssue::BadBraces:
    case TImportIssue::ShortAnswer:
    case TImportIssue::Essay:
    case TImportIssue::TextCut: return false;
    default: return true;
    }
}

/// Whether the text has an "ANSWER:" line and an option line ("A) " or "a. "), in any case and
/// in any order: Aiken written by hand, which the reader then names the faults of.
bool LooksLikeAiken(const TImportText &text)
{
    bool option = false;
    bool answer = false;
    for (const std::string_view raw : text.Lines) {
        const std::string_view line = Trim(raw);
        if (line.size() < 2)
            continue;
        const char letter = static_cast<char>(line[0] >= 'a' && line[0] <= 'z' ? line[0] - 'a' + 'A' : line[0]);
        if (line.size() >= 7) {
            std::string head(line.substr(0, 7));
            for (char &c : head)
                c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
            answer = answer || head == "ANSWER:";
        }
        option = option || (letter >= 'A' && letter <= 'Z' && (line[1] == ')' || line[1] == '.'));
        if (option && answer)
            return true;
    }
    return false;
}

/// Whether a line starts with a GIFT title, "::name::".
bool HasGiftTitle(const TImportText &text)
{
    for (const std::string_view raw : text.Lines) {
        const std::string_view line = Trim(raw);
        if (line.starts_with("::") && line.find("::", 2) != std::string_view::npos)
            return true;
    }
    return false;
}

} // namespace

bool IsLeftOut(TExportIssue issue) noexcept
{
    switch (issue) {
    case TExportIssue::NoRightAnswer:
    case TExportIssue::SeveralRight:
    case TExportIssue::TooFewAnswers:
    case TExportIssue::QuestionTooShort:
    case TExportIssue::LooksLikeOption: return true;
    case TExportIssue::TextCut:
    case TExportIssue::SlashBreaks:
    case TExportIssue::EmptyAnswerDropped:
    case TExportIssue::Trimmed:
    case TExportIssue::BreakToSpace: break;
    }
    return false;
}

std::optional<TChoiceQuestion> ExportChoices(const TLessonQuestion &question, std::int64_t number,
                                             std::vector<TExportProblem> &problems)
{
    // What is said of the texts counts only when the question is written.
    std::vector<TExportProblem> changes;
    const auto trimmed = [&](std::string_view text, std::int64_t slot) {
        const std::string_view kept = Trim(text);
        if (kept.size() != text.size() && !kept.empty())
            changes.push_back({TExportIssue::Trimmed, number, 0, slot});
        return std::string(kept);
    };
    TChoiceQuestion choices {trimmed(question.Question, 0), {}, 0, {}};
    std::int64_t marked = 0;
    std::int64_t emptyRight = 0;
    for (std::size_t k = 0; k < question.Answers.size(); ++k) {
        const std::string &answer = question.Answers[k];
        const auto slot = static_cast<std::int64_t>(k) + 1;
        if (answer == kBlankSlot)
            continue;
        const bool right = IsMarkedAnswer(answer);
        std::string text = trimmed(std::string_view(answer).substr(right ? 1 : 0), slot);
        if (text.empty()) {
            changes.push_back({TExportIssue::EmptyAnswerDropped, number, 0, slot});
            emptyRight += right ? 1 : 0;
            continue;
        }
        if (right) {
            ++marked;
            choices.Right = choices.Answers.size();
        }
        choices.Answers.push_back(std::move(text));
        choices.Slots.push_back(slot);
    }
    if (marked == 0) {
        problems.push_back({TExportIssue::NoRightAnswer, number, 0});
        return std::nullopt;
    }
    if (marked + emptyRight > 1) {
        problems.push_back({TExportIssue::SeveralRight, number, marked + emptyRight});
        return std::nullopt;
    }
    if (choices.Answers.size() < 2) {
        problems.push_back({TExportIssue::TooFewAnswers, number, static_cast<std::int64_t>(choices.Answers.size())});
        return std::nullopt;
    }
    problems.insert(problems.end(), changes.begin(), changes.end());
    return choices;
}

TImportResult ReadImport(std::string_view bytes, TQuestionFormat format)
{
    switch (format) {
    case TQuestionFormat::Aiken: return ReadAiken(bytes);
    case TQuestionFormat::MoodleXml: return ReadMoodleXml(bytes);
    case TQuestionFormat::Gift:
    case TQuestionFormat::Lesson: break;
    }
    return ReadGift(bytes);
}

TQuestionFormat DetectFormat(std::string_view path, std::string_view bytes)
{
    if (IsLessonFileName(path))
        return TQuestionFormat::Lesson;
    if (const std::optional<TQuestionFormat> named = FormatOfName(path))
        return *named;
    if (LooksLikeMoodleXml(bytes))
        return TQuestionFormat::MoodleXml;
    // A UTF-16 file is no lesson: its start is told in UTF-8.
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        const TImportText head = DecodeImportText(bytes.substr(0, 2 * kMoodleXmlPrefix));
        if (LooksLikeMoodleXml(head.Utf8))
            return TQuestionFormat::MoodleXml;
    }
    // Only whether there is a problem matters here: none is kept.
    TMemorySource source(bytes);
    const TLessonReport lesson = CheckLesson(source, {}, 0);
    if (lesson.QuestionCount > 0 && lesson.ProblemCount == 0)
        return TQuestionFormat::Lesson;
    const TImportText text = DecodeImportText(bytes);
    if (LooksLikeAiken(text))
        return TQuestionFormat::Aiken;
    if (HasGiftTitle(text))
        return TQuestionFormat::Gift;
    const TImportResult gift = ReadGift(bytes);
    if (!gift.Questions.empty() || std::any_of(gift.Problems.begin(), gift.Problems.end(), ShowsGift))
        return TQuestionFormat::Gift;
    return TQuestionFormat::Lesson;
}

std::optional<TQuestionFormat> FormatOfName(std::string_view path) noexcept
{
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos)
        return std::nullopt;
    std::string extension(path.substr(dot + 1));
    for (char &c : extension)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (extension == "qk")
        return TQuestionFormat::Lesson;
    if (extension == "gift")
        return TQuestionFormat::Gift;
    if (extension == "xml")
        return TQuestionFormat::MoodleXml;
    return std::nullopt;
}

std::vector<TLessonQuestion> TableQuestions(const TQuestionTable &table)
{
    std::vector<TLessonQuestion> questions;
    questions.reserve(static_cast<std::size_t>(table.LoadedCount()));
    for (std::int32_t i = 0; i < table.LoadedCount(); ++i) {
        const TQuestionRecord record = table.FileOrder(i);
        TLessonQuestion &question = questions.emplace_back();
        question.Question = ToUtf8(record.QuestionText, table.Encoding());
        std::replace(question.Question.begin(), question.Question.end(), table.LineBreak(), '\n');
        for (std::size_t k = 0; k < record.Answers.size(); ++k)
            question.Answers[k] = ToUtf8(record.Answers[k], table.Encoding());
    }
    return questions;
}

TExportResult WriteGift(std::span<const TLessonQuestion> questions)
{
    TExportResult result;
    for (std::size_t i = 0; i < questions.size(); ++i) {
        const std::optional<TChoiceQuestion> choices =
            ExportChoices(questions[i], static_cast<std::int64_t>(i) + 1, result.Problems);
        if (!choices)
            continue;
        if (result.Written > 0)
            result.Bytes += kLineEnd;
        result.Bytes += GiftText(choices->Question);
        result.Bytes += "{";
        result.Bytes += kLineEnd;
        for (std::size_t k = 0; k < choices->Answers.size(); ++k) {
            result.Bytes += k == choices->Right ? "\t=" : "\t~";
            result.Bytes += GiftText(choices->Answers[k]);
            result.Bytes += kLineEnd;
        }
        result.Bytes += "}";
        result.Bytes += kLineEnd;
        ++result.Written;
    }
    return result;
}

TExportResult WriteAiken(std::span<const TLessonQuestion> questions)
{
    TExportResult result;
    for (std::size_t i = 0; i < questions.size(); ++i) {
        const auto number = static_cast<std::int64_t>(i) + 1;
        const std::size_t before = result.Problems.size();
        const std::optional<TChoiceQuestion> choices = ExportChoices(questions[i], number, result.Problems);
        if (!choices)
            continue;
        const std::string question = AikenText(choices->Question);
        // A question left out is named for that alone.
        const auto skip = [&](TExportIssue issue) {
            result.Problems.resize(before);
            result.Problems.push_back({issue, number, 0});
        };
        if (question.size() < 2) {
            skip(TExportIssue::QuestionTooShort);
            continue;
        }
        if (question.starts_with("ANSWER:")
            || (question[0] >= 'A' && question[0] <= 'Z' && (question[1] == ')' || question[1] == '.'))) {
            skip(TExportIssue::LooksLikeOption);
            continue;
        }
        if (choices->Question.find('\n') != std::string::npos)
            result.Problems.push_back({TExportIssue::BreakToSpace, number, 0, 0});
        if (result.Written > 0)
            result.Bytes += kLineEnd;
        result.Bytes += question;
        result.Bytes += kLineEnd;
        for (std::size_t k = 0; k < choices->Answers.size(); ++k) {
            result.Bytes += static_cast<char>('A' + k);
            result.Bytes += ") ";
            result.Bytes += AikenText(choices->Answers[k]);
            result.Bytes += kLineEnd;
        }
        result.Bytes += "ANSWER: ";
        result.Bytes += static_cast<char>('A' + choices->Right);
        result.Bytes += kLineEnd;
        ++result.Written;
    }
    return result;
}

TExportResult WriteLesson(std::span<const TLessonQuestion> questions)
{
    TNewLessonFile file = NewLessonFile(questions);
    TExportResult result {std::move(file.Bytes), static_cast<std::int64_t>(questions.size()), {}};
    for (const TLessonChange &change : file.Changes) {
        result.Problems.push_back(
            {change.Kind == TLessonChangeKind::TextCut ? TExportIssue::TextCut : TExportIssue::SlashBreaks,
             static_cast<std::int64_t>(change.Question) + 1, change.Count, static_cast<std::int64_t>(change.Text)});
    }
    return result;
}

TExportResult WriteQuestions(std::span<const TLessonQuestion> questions, TQuestionFormat format)
{
    switch (format) {
    case TQuestionFormat::Gift: return WriteGift(questions);
    case TQuestionFormat::Aiken: return WriteAiken(questions);
    case TQuestionFormat::MoodleXml: return WriteMoodleXml(questions);
    case TQuestionFormat::Lesson: break;
    }
    return WriteLesson(questions);
}

bool IsLessonFileName(std::string_view path) noexcept
{
    constexpr std::string_view kExtension = ".qk";
    if (path.size() < kExtension.size())
        return false;
    const std::string_view tail = path.substr(path.size() - kExtension.size());
    return std::equal(tail.begin(), tail.end(), kExtension.begin(), [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
    });
}

std::optional<TImportResult> ReadQuestionBankFile(const std::string &path)
{
    if (IsLessonFileName(path))
        return std::nullopt;
    // A .gift or .xml name makes the file a bank whatever its size.
    const bool namedBank = FormatOfName(path).has_value();
    TFileSource source(path);
    std::string bytes;
    for (std::string_view piece = source.Next(); !piece.empty(); piece = source.Next()) {
        if (!namedBank && static_cast<std::int64_t>(bytes.size() + piece.size()) > kMaxQuestionBankSize)
            return std::nullopt;
        bytes += piece;
    }
    source.Finish();
    const TQuestionFormat format = DetectFormat(path, bytes);
    if (format == TQuestionFormat::Lesson)
        return std::nullopt;
    return ReadImport(bytes, format);
}

} // namespace quenlark
