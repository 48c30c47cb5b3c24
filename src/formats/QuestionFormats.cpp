// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/QuestionFormats.h"

#include "content/LessonCheck.h"
#include "content/QuestionTable.h"
#include "runtime/FileSource.h"

#include <algorithm>
#include <optional>

namespace quenlark {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

/// A lesson question as GIFT and Aiken see it: the answers without the "#" slots, one of them right.
struct TChoiceQuestion
{
    std::string Question;
    std::vector<std::string> Answers;
    std::size_t Right = 0;
};

std::optional<TChoiceQuestion> Choices(const TLessonQuestion &question, std::int64_t number,
                                       std::vector<TExportProblem> &problems)
{
    TChoiceQuestion choices {question.Question, {}, 0};
    std::int64_t marked = 0;
    for (const std::string &answer : question.Answers) {
        if (answer == kBlankSlot)
            continue;
        if (!answer.empty() && answer.front() == '@') {
            ++marked;
            choices.Right = choices.Answers.size();
            choices.Answers.push_back(answer.substr(1));
        } else {
            choices.Answers.push_back(answer);
        }
    }
    if (marked == 0) {
        problems.push_back({TExportIssue::NoRightAnswer, number, 0});
        return std::nullopt;
    }
    if (marked > 1) {
        problems.push_back({TExportIssue::SeveralRight, number, marked});
        return std::nullopt;
    }
    if (choices.Answers.size() < 2) {
        problems.push_back({TExportIssue::TooFewAnswers, number, static_cast<std::int64_t>(choices.Answers.size())});
        return std::nullopt;
    }
    return choices;
}

/// A lesson text in GIFT: its control characters escaped; in the question a "/" is a line
/// break. A text that GIFT would read as a format name, a weight or a category line starts
/// with "[plain]".
std::string GiftText(std::string_view text, bool question)
{
    std::string gift;
    const std::string_view trimmed = Trim(text);
    if (trimmed.starts_with("[") || trimmed.starts_with("%") || trimmed.starts_with("$CATEGORY:"))
        gift = "[plain]";
    for (const char c : trimmed) {
        if (question && c == '/')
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
    std::string line(Trim(text));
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

/// Whether an "ANSWER:" line follows an option line somewhere in the text.
bool LooksLikeAiken(const TImportText &text)
{
    bool afterOption = false;
    for (const std::string_view raw : text.Lines) {
        const std::string_view line = Trim(raw);
        if (line.size() < 2)
            continue;
        if (line.starts_with("ANSWER:") && afterOption)
            return true;
        afterOption = line[0] >= 'A' && line[0] <= 'Z' && (line[1] == ')' || line[1] == '.');
    }
    return false;
}

} // namespace

TImportResult ReadImport(std::string_view bytes, TQuestionFormat format)
{
    return format == TQuestionFormat::Aiken ? ReadAiken(bytes) : ReadGift(bytes);
}

TQuestionFormat DetectFormat(std::string_view path, std::string_view bytes)
{
    if (IsLessonFileName(path))
        return TQuestionFormat::Lesson;
    const TLessonReport lesson = CheckLesson(bytes);
    if (lesson.QuestionCount > 0 && lesson.Problems.empty())
        return TQuestionFormat::Lesson;
    if (LooksLikeAiken(DecodeImportText(bytes)))
        return TQuestionFormat::Aiken;
    const TImportResult gift = ReadGift(bytes);
    if (!gift.Questions.empty() || std::any_of(gift.Problems.begin(), gift.Problems.end(), ShowsGift))
        return TQuestionFormat::Gift;
    return TQuestionFormat::Lesson;
}

std::vector<TLessonQuestion> TableQuestions(const TQuestionTable &table)
{
    std::vector<TLessonQuestion> questions;
    questions.reserve(static_cast<std::size_t>(table.LoadedCount()));
    for (std::int32_t i = 0; i < table.LoadedCount(); ++i) {
        const TQuestionRecord record = table.FileOrder(i);
        TLessonQuestion &question = questions.emplace_back();
        question.Question = ToUtf8(record.QuestionText, table.Encoding());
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
            Choices(questions[i], static_cast<std::int64_t>(i) + 1, result.Problems);
        if (!choices)
            continue;
        if (result.Written > 0)
            result.Bytes += kLineEnd;
        result.Bytes += GiftText(choices->Question, true);
        result.Bytes += "{";
        result.Bytes += kLineEnd;
        for (std::size_t k = 0; k < choices->Answers.size(); ++k) {
            result.Bytes += k == choices->Right ? "\t=" : "\t~";
            result.Bytes += GiftText(choices->Answers[k], false);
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
        const std::optional<TChoiceQuestion> choices = Choices(questions[i], number, result.Problems);
        if (!choices)
            continue;
        const std::string question = AikenText(choices->Question);
        if (question.size() < 2) {
            result.Problems.push_back({TExportIssue::QuestionTooShort, number, 0});
            continue;
        }
        if (question.starts_with("ANSWER:")
            || (question[0] >= 'A' && question[0] <= 'Z' && (question[1] == ')' || question[1] == '.'))) {
            result.Problems.push_back({TExportIssue::LooksLikeOption, number, 0});
            continue;
        }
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

TExportResult WriteQuestions(std::span<const TLessonQuestion> questions, TQuestionFormat format)
{
    switch (format) {
    case TQuestionFormat::Gift: return WriteGift(questions);
    case TQuestionFormat::Aiken: return WriteAiken(questions);
    case TQuestionFormat::Lesson: break;
    }
    return {NewLessonFileBytes(questions), static_cast<std::int64_t>(questions.size()), {}};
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
    TFileSource source(path);
    std::string bytes;
    for (std::string_view piece = source.Next(); !piece.empty(); piece = source.Next()) {
        if (static_cast<std::int64_t>(bytes.size() + piece.size()) > kMaxQuestionBankSize)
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
