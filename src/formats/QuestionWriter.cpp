// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/QuestionWriter.h"

#include "content/Encoding.h"
#include "content/LessonCheck.h"
#include "formats/MoodleXmlWriter.h"

#include <algorithm>
#include <array>
#include <limits>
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

/// Whether a byte of UTF-8 text is a control character a question bank cannot hold: any below
/// U+0020 but the line break of a question.
bool IsBankControl(char c) noexcept
{
    return static_cast<unsigned char>(c) < 0x20 && c != '\n';
}

/// A text as a question bank holds it, or nothing when it holds it as it is: a control character
/// becomes a space, a byte that is no UTF-8 U+FFFD, and in XML (whose characters leave out U+FFFE
/// and U+FFFF) so do those two. The changes are counted in controls and others.
std::optional<std::string> BankText(std::string_view text, bool xml, std::int64_t &controls, std::int64_t &others)
{
    constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    const auto isNonCharacter = [xml](std::string_view character) {
        return xml && (character == "\xEF\xBF\xBE" || character == "\xEF\xBF\xBF");
    };
    const bool clean = std::none_of(text.begin(), text.end(), IsBankControl) && IsValidUtf8(text)
                       && (!xml || text.find("\xEF\xBF") == std::string_view::npos);
    if (clean)
        return std::nullopt;
    std::string bank;
    bank.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            const bool control = IsBankControl(text[i]);
            controls += control ? 1 : 0;
            bank += control ? ' ' : text[i];
            ++i;
            continue;
        }
        const std::size_t length = Utf8SequenceLength(lead);
        const std::string_view character = text.substr(i, length);
        const bool whole = length != 0 && character.size() == length && IsValidUtf8(character);
        if (whole && !isNonCharacter(character)) {
            bank += character;
            i += length;
            continue;
        }
        // A noncharacter is replaced as one character, a byte that is no UTF-8 alone.
        ++others;
        bank += kReplacement;
        i += whole ? length : 1;
    }
    return bank;
}

/// A lesson question with its texts as the bank of the format holds them (BankText); what
/// changed is added to changes, each change with its text (0 the question, 1 to 5 its slots).
/// Nothing when the question holds every text as it is.
std::optional<TLessonQuestion> BankQuestion(const TLessonQuestion &question, TQuestionFormat format,
                                            std::int64_t number, std::vector<TExportProblem> &changes)
{
    std::optional<TLessonQuestion> bank;
    for (std::size_t k = 0; k <= question.Answers.size(); ++k) {
        const std::string &text = k == 0 ? question.Question : question.Answers[k - 1];
        std::int64_t controls = 0;
        std::int64_t others = 0;
        std::optional<std::string> held = BankText(text, format == TQuestionFormat::MoodleXml, controls, others);
        if (!held)
            continue;
        if (!bank)
            bank = question;
        (k == 0 ? bank->Question : bank->Answers[k - 1]) = std::move(*held);
        const auto slot = static_cast<std::int64_t>(k);
        if (controls > 0)
            changes.push_back({TExportIssue::ControlToSpace, number, controls, slot});
        if (others > 0)
            changes.push_back({TExportIssue::NotACharacter, number, others, slot});
    }
    return bank;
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
    case TExportIssue::BreakToSpace:
    case TExportIssue::ControlToSpace:
    case TExportIssue::NotACharacter:
    case TExportIssue::EndBreaksDropped: break;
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
    // A line break at either end of a question ("/Translate/" in a lesson) is read by no bank:
    // it goes, and is named, rather than be lost on the way back.
    {
        const std::string &text = choices.Question;
        const std::size_t first = text.find_first_not_of(" \n");
        const std::size_t last = text.find_last_not_of(" \n");
        if (first != std::string::npos && (first > 0 || last + 1 < text.size())) {
            const auto breaks = std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(first), '\n')
                                + std::count(text.begin() + static_cast<std::ptrdiff_t>(last) + 1, text.end(), '\n');
            if (breaks > 0) {
                changes.push_back({TExportIssue::EndBreaksDropped, number, breaks, 0});
                choices.Question = text.substr(first, last - first + 1);
            }
        }
    }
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

namespace {

void AppendGiftQuestion(std::string &out, const TChoiceQuestion &choices, bool first)
{
    if (!first)
        out += kLineEnd;
    out += GiftText(choices.Question);
    out += "{";
    out += kLineEnd;
    for (std::size_t k = 0; k < choices.Answers.size(); ++k) {
        out += k == choices.Right ? "\t=" : "\t~";
        out += GiftText(choices.Answers[k]);
        out += kLineEnd;
    }
    out += "}";
    out += kLineEnd;
}

/// Appends an Aiken question, or names why it cannot be one: problems then holds that alone.
bool AppendAikenQuestion(std::string &out, const TChoiceQuestion &choices, bool first, std::int64_t number,
                         std::vector<TExportProblem> &problems)
{
    const std::string question = AikenText(choices.Question);
    const auto skip = [&](TExportIssue issue) {
        problems.clear();
        problems.push_back({issue, number, 0});
        return false;
    };
    if (question.size() < 2)
        return skip(TExportIssue::QuestionTooShort);
    if (question.starts_with("ANSWER:")
        || (question[0] >= 'A' && question[0] <= 'Z' && (question[1] == ')' || question[1] == '.')))
        return skip(TExportIssue::LooksLikeOption);
    if (choices.Question.find('\n') != std::string::npos)
        problems.push_back({TExportIssue::BreakToSpace, number, 0, 0});
    if (!first)
        out += kLineEnd;
    out += question;
    out += kLineEnd;
    for (std::size_t k = 0; k < choices.Answers.size(); ++k) {
        out += static_cast<char>('A' + k);
        out += ") ";
        out += AikenText(choices.Answers[k]);
        out += kLineEnd;
    }
    out += "ANSWER: ";
    out += static_cast<char>('A' + choices.Right);
    out += kLineEnd;
    return true;
}

/// The output is given the file in pieces of about this size.
constexpr std::size_t kOutputPiece = std::size_t {1} << 16;

/// Every question written into one file in memory.
TExportResult WriteAll(std::span<const TLessonQuestion> questions, TQuestionFormat format)
{
    TExportResult result;
    TQuestionWriter writer(
        format, [&](std::string_view piece) { result.Bytes += piece; }, false, std::numeric_limits<std::size_t>::max());
    for (const TLessonQuestion &question : questions)
        writer.Add(question);
    writer.Finish();
    result.Written = writer.Written();
    result.Problems = writer.Problems();
    return result;
}

/// ExportChoices of the question as the bank of the format holds it (BankQuestion): what is
/// changed to be held is said only of a question written, and of the texts it keeps.
std::optional<TChoiceQuestion> BankChoices(const TLessonQuestion &question, TQuestionFormat format, std::int64_t number,
                                           std::vector<TExportProblem> &problems)
{
    std::vector<TExportProblem> changes;
    const std::optional<TLessonQuestion> bank = BankQuestion(question, format, number, changes);
    std::optional<TChoiceQuestion> choices = ExportChoices(bank ? *bank : question, number, problems);
    if (!choices)
        return choices;
    for (const TExportProblem &change : changes) {
        if (change.Text == 0
            || std::find(choices->Slots.begin(), choices->Slots.end(), change.Text) != choices->Slots.end())
            problems.push_back(change);
    }
    // What is said of a question written goes text by text, the question first.
    std::stable_sort(problems.begin(), problems.end(),
                     [](const TExportProblem &a, const TExportProblem &b) { return a.Text < b.Text; });
    return choices;
}

} // namespace

TQuestionWriter::TQuestionWriter(TQuestionFormat format, TOutput output, bool lessonInUtf8, std::size_t problemsKept,
                                 char lineBreak)
    : m_format(format)
    , m_output(std::move(output))
    , m_utf8(lessonInUtf8)
    , m_kept(problemsKept)
    , m_lesson(lessonInUtf8 ? TextEncoding::Utf8 : TextEncoding::Windows1251, lineBreak)
{
    if (m_format == TQuestionFormat::Lesson)
        m_bytes += m_lesson.Start();
    if (m_format == TQuestionFormat::MoodleXml)
        m_bytes += kMoodleXmlStart;
}

void TQuestionWriter::Add(const TLessonQuestion &question, std::int64_t line)
{
    const std::int64_t number = ++m_number;
    std::vector<TExportProblem> problems;
    if (m_format == TQuestionFormat::Lesson) {
        m_changes.clear();
        m_lesson.Add(question, static_cast<std::size_t>(number - 1), m_bytes, m_changes);
        for (const TLessonChange &change : m_changes) {
            problems.push_back(
                {change.Kind == TLessonChangeKind::TextCut ? TExportIssue::TextCut : TExportIssue::SlashBreaks, number,
                 change.Count, static_cast<std::int64_t>(change.Text)});
        }
        ++m_written;
    } else if (const std::optional<TChoiceQuestion> choices = BankChoices(question, m_format, number, problems)) {
        bool written = true;
        switch (m_format) {
        case TQuestionFormat::Gift: AppendGiftQuestion(m_bytes, *choices, m_written == 0); break;
        case TQuestionFormat::Aiken:
            written = AppendAikenQuestion(m_bytes, *choices, m_written == 0, number, problems);
            break;
        case TQuestionFormat::MoodleXml: AppendMoodleXmlQuestion(m_bytes, *choices, number); break;
        // A word list is only read.
        case TQuestionFormat::Csv:
        case TQuestionFormat::Kvtml:
        case TQuestionFormat::AnkiPackage:
        case TQuestionFormat::Lesson: break;
        }
        m_written += written ? 1 : 0;
    }
    for (TExportProblem &problem : problems) {
        ++m_problemCount;
        m_leftOutCount += IsLeftOut(problem.Issue) ? 1 : 0;
        problem.Line = line;
        if (m_problems.size() < m_kept)
            m_problems.push_back(problem);
    }
    if (m_bytes.size() >= kOutputPiece) {
        m_output(m_bytes);
        m_bytes.clear();
    }
}

void TQuestionWriter::Finish()
{
    if (m_format == TQuestionFormat::Lesson)
        m_lesson.Finish();
    if (m_format == TQuestionFormat::MoodleXml)
        m_bytes += kMoodleXmlEnd;
    if (!m_bytes.empty())
        m_output(m_bytes);
    m_bytes.clear();
}

TExportResult WriteGift(std::span<const TLessonQuestion> questions)
{
    return WriteAll(questions, TQuestionFormat::Gift);
}

TExportResult WriteAiken(std::span<const TLessonQuestion> questions)
{
    return WriteAll(questions, TQuestionFormat::Aiken);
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
    case TQuestionFormat::Gift:
    case TQuestionFormat::Aiken:
    case TQuestionFormat::MoodleXml: return WriteAll(questions, format);
    case TQuestionFormat::Csv:
    case TQuestionFormat::Kvtml:
    case TQuestionFormat::AnkiPackage:
    case TQuestionFormat::Lesson: break;
    }
    return WriteLesson(questions);
}

TExportResult WriteMoodleXml(std::span<const TLessonQuestion> questions)
{
    return WriteQuestions(questions, TQuestionFormat::MoodleXml);
}

} // namespace quenlark
