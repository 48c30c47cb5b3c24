// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/LessonDocument.h"

#include "content/Encoding.h"
#include "content/QuestionTable.h"
#include "formats/QuestionFormats.h"
#include "runtime/Errors.h"
#include "runtime/Runs.h"
#include "runtime/TextFile.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>

namespace quenlark {

namespace {

// Turns lesson file bytes into editable questions and back, and opens and saves such files. Read
// splits the bytes into groups of six lines and converts them to UTF-8, noting encoding, line ends
// and the bytes past the end mark; Bytes puts all this together again. Text edits go through At,
// which completes a short question, and Cut, which keeps a text on one line and within the limit.
// The problem lists are worked out anew from the questions at each call. Saving takes finished
// bytes, so it depends on no document.
std::string_view EndBytes(TLineEnd end) noexcept
{
    switch (end) {
    // Bytes replaces Default with m_lineEnd before it asks, and m_lineEnd itself is never Default.
    case TLineEnd::Default:
    case TLineEnd::CrLf: return "\r\n";
    case TLineEnd::Cr: return "\r";
    case TLineEnd::Lf: return "\n";
    }
    return {};
}

// Maps a line of the group to its text: 0 is the question, 1 to 5 are the answers. The caller
// keeps line below kGroupLines; nothing is checked here.
std::string &Line(TLessonQuestion &question, std::size_t line)
{
    return line == 0 ? question.Question : question.Answers[line - 1];
}

const std::string &Line(const TLessonQuestion &question, std::size_t line)
{
    return line == 0 ? question.Question : question.Answers[line - 1];
}

// Turns the slots 1 to 5 of the public methods into the array indexes 0 to 4, and throws for any
// other slot before an array is touched.
std::size_t SlotIndex(int slot)
{
    if (slot < 1 || slot > 5)
        throw std::out_of_range("answer slot out of range");
    return static_cast<std::size_t>(slot - 1);
}

/// A lesson of this many questions is read in several threads, by so many at most.
constexpr std::size_t kReadInThreadsFrom = 2000;
constexpr std::size_t kReadingThreads = 4;

/// The eight bytes of text from at, for looking at them all at once.
std::uint64_t Word(std::string_view text, std::size_t at) noexcept
{
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + at, sizeof word);
    return word;
}

constexpr std::uint64_t kHighBits = 0x8080808080808080u;

/// The characters of a UTF-8 text: its bytes that start one. A lesson's texts are counted as
/// they are read and as they are checked, so eight bytes are counted at a time.
std::size_t CharacterCount(std::string_view utf8) noexcept
{
    std::size_t count = 0;
    std::size_t i = 0;
    for (; i + 8 <= utf8.size(); i += 8) {
        const std::uint64_t word = Word(utf8, i);
        // A continuation byte has its top bit set and the next one clear; the ones of the eight
        // bytes so marked are added up by the multiplication.
        const std::uint64_t continuations = (word & ~(word << 1) & kHighBits) >> 7;
        count += 8 - static_cast<std::size_t>((continuations * 0x0101010101010101u) >> 56);
    }
    for (; i < utf8.size(); ++i)
        count += IsContinuation(utf8[i]) ? 0 : 1;
    return count;
}

/// The characters of Windows-1251's bytes 0x80 to 0xFF, in the order of their values.
std::array<char32_t, 128> SortedWindows1251High()
{
    std::array<char32_t, 128> characters {};
    for (std::size_t k = 0; k < characters.size(); ++k)
        characters[k] = Windows1251ToUnicode(static_cast<unsigned char>(0x80 + k));
    // Byte order is not character order (0x80 is U+0402, 0xA8 is U+0401), and the binary search in
    // CharactersNotIn1251 needs sorted values.
    std::sort(characters.begin(), characters.end());
    return characters;
}

/// Characters of a UTF-8 text that Windows-1251 has no byte for. It runs on every question as
/// the user types, so it looks each character up rather than converting the text.
std::int64_t CharactersNotIn1251(std::string_view utf8)
{
    static const std::array<char32_t, 128> high = SortedWindows1251High();
    std::int64_t missing = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        if (i + 8 <= utf8.size() && (Word(utf8, i) & kHighBits) == 0) {
            i += 8;
            continue;
        }
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t next = i + 1;
        // The lead's own bits: all below its marker, five for two bytes down to three for four.
        char32_t c = lead & (0x7FU >> std::max<std::size_t>(Utf8SequenceLength(lead), 2));
        while (next < utf8.size() && IsContinuation(utf8[next]))
            c = (c << 6) | (static_cast<unsigned char>(utf8[next++]) & 0x3F);
        // The Russian letters, most of a Russian text, are all there.
        if (c >= 0x80 && !(c >= 0x410 && c <= 0x44F) && !std::binary_search(high.begin(), high.end(), c))
            ++missing;
        i = next;
    }
    return missing;
}

} // namespace

TEditorQuestion NewQuestion()
{
    TEditorQuestion question;
    question.Text.Answers.fill(std::string(kBlankSlot));
    return question;
}

std::size_t EncodedLength(std::string_view utf8, TextEncoding encoding) noexcept
{
    if (encoding == TextEncoding::Utf8)
        return utf8.size();
    return CharacterCount(utf8);
}

TTextRoom RoomOf(std::string_view line, TextEncoding encoding) noexcept
{
    // An empty slot's "#" goes when a text is typed: it takes none of the room.
    const std::size_t used = line == kBlankSlot ? 0 : EncodedLength(line, encoding);
    return {used, used >= kMaxTextLength ? 0 : kMaxTextLength - used,
            used > kMaxTextLength ? used - kMaxTextLength : 0};
}

bool TakenWhole(std::string_view typed, TextEncoding encoding, bool marked) noexcept
{
    return EncodedLength(typed, encoding) + (marked ? 1 : 0) <= kMaxTextLength;
}

bool IsMarked(std::string_view answer) noexcept
{
    return IsMarkedAnswer(answer);
}

std::string_view AnswerFieldText(std::string_view answer) noexcept
{
    if (answer == kBlankSlot)
        return {};
    if (IsMarked(answer))
        answer.remove_prefix(1);
    return answer;
}

TLessonDocument TLessonDocument::Read(std::string_view bytes)
{
    TLessonDocument document;
    const std::string_view text = TextBeforeEndMark(bytes);
    document.m_afterEndMark = std::string(bytes.substr(text.size()));
    const TLessonText lesson = SplitLessonText(text);
    document.m_encoding = lesson.Encoding;
    document.m_byteOrderMark = lesson.Text.size() != text.size();

    // Where each question's lines start: a line ends at its CR (an LF right after it belongs to
    // it) or, in a file without CR, at its LF, as LineReader finds them.
    const std::string_view all = lesson.Text;
    const bool byLineFeed = lesson.Ends == LineEnds::LineFeed;
    std::vector<std::size_t> starts;
    if (!all.empty())
        starts.push_back(0);
    std::size_t line = 0;
    for (const void *at = std::memchr(all.data(), byLineFeed ? '\n' : '\r', all.size()); at != nullptr;) {
        std::size_t next = static_cast<std::size_t>(static_cast<const char *>(at) - all.data()) + 1;
        if (!byLineFeed && next < all.size() && all[next] == '\n')
            ++next;
        if (++line % kGroupLines == 0 && next < all.size())
            starts.push_back(next);
        at = next < all.size() ? std::memchr(all.data() + next, byLineFeed ? '\n' : '\r', all.size() - next) : nullptr;
    }
    starts.push_back(all.size());

    // The questions are read in runs, several threads at once for a large lesson, each with
    // counts of its own.
    const std::size_t count = starts.size() - 1;
    // Room for questions the teacher adds too: the first of them does not move the whole lesson.
    document.m_questions.reserve(count + count / 4 + 16);
    document.m_questions.resize(count);
    struct TRun
    {
        std::array<std::size_t, 4> EndCounts {};
        bool LastLineEnded = true;
    };
    const auto read = [&](std::size_t first, std::size_t last, TRun &run) {
        for (std::size_t index = first; index < last; ++index) {
            TEditorQuestion &question = document.m_questions[index];
            question = NewQuestion();
            question.FileLines = 0;
            LineReader reader(all.substr(starts[index], starts[index + 1] - starts[index]), lesson.Ends);
            for (std::size_t k = 0; k < kGroupLines && !reader.AtEnd(); ++k) {
                Line(question.Text, k) = ToUtf8(reader.ReadLine(), lesson.Encoding);
                ++question.FileLines;
                TLineEnd end = TLineEnd::Default;
                switch (reader.lastEnd()) {
                case LineEnd::None: run.LastLineEnded = false; break;
                case LineEnd::Cr: end = TLineEnd::Cr; break;
                case LineEnd::CrLf: end = TLineEnd::CrLf; break;
                case LineEnd::Lf: end = TLineEnd::Lf; break;
                }
                question.Ends[k] = end;
                ++run.EndCounts[static_cast<std::size_t>(end)];
            }
        }
    };
    const std::size_t runCount = count < kReadInThreadsFrom ? 1 : RunsFor(kReadingThreads);
    std::vector<TRun> runs(runCount);
    RunAtOnce(runCount,
              [&](std::size_t run) { read(count * run / runCount, count * (run + 1) / runCount, runs[run]); });
    std::array<std::size_t, 4> endCounts {};
    for (const TRun &run : runs) {
        for (std::size_t k = 0; k < endCounts.size(); ++k)
            endCounts[k] += run.EndCounts[k];
        document.m_lastLineEnded = document.m_lastLineEnded && run.LastLineEnded;
    }
    // Lines the editor adds end as most lines of the file do.
    const auto common = std::max_element(endCounts.begin() + 1, endCounts.end());
    if (*common > 0)
        document.m_lineEnd = static_cast<TLineEnd>(common - endCounts.begin());
    return document;
}

TLessonDocument TLessonDocument::FromQuestions(std::span<const TLessonQuestion> utf8Questions)
{
    TLessonDocument document;
    for (const TLessonQuestion &from : utf8Questions) {
        TEditorQuestion question = NewQuestion();
        // A line break of the question is the lesson's "/".
        std::string text = from.Question;
        // Must come before Cut, which would turn the line break into a space.
        std::replace(text.begin(), text.end(), '\n', kLineBreak);
        question.Text.Question = document.Cut(text);
        for (std::size_t k = 0; k < from.Answers.size(); ++k)
            question.Text.Answers[k] =
                from.Answers[k].empty() ? std::string(kBlankSlot) : document.Cut(from.Answers[k]);
        document.m_questions.push_back(std::move(question));
    }
    return document;
}

// Writes all six lines of each question whatever FileLines says, which is how a short last
// question gets its "#" lines.
std::string TLessonDocument::Bytes() const
{
    std::string bytes;
    if (m_byteOrderMark)
        bytes += kUtf8Bom;
    for (std::size_t index = 0; index < m_questions.size(); ++index) {
        const TEditorQuestion &question = m_questions[index];
        for (std::size_t line = 0; line < kGroupLines; ++line) {
            const std::string &text = Line(question.Text, line);
            if (m_encoding == TextEncoding::Windows1251) {
                // The whole text is converted before it is cut, so a character without a byte
                // makes the write fail even when it stands past the limit. FitsEncoding tests
                // whole texts too and so gives the same answer beforehand.
                const std::optional<std::string> encoded = Utf8ToWindows1251(text);
                if (!encoded) {
                    throw Error(TErrorKind::NotInEncoding,
                                {.Number = static_cast<std::int64_t>(index + 1), .Path = {}, .Text = {}, .Detail = {}});
                }
                bytes.append(*encoded, 0, CutLength(*encoded, kMaxTextLength, m_encoding));
            } else {
                bytes.append(text, 0, CutLength(text, kMaxTextLength, m_encoding));
            }
            const bool last = index + 1 == m_questions.size() && line + 1 == kGroupLines;
            // Only the very last line of the lesson may lack its end; the bytes from the end mark
            // on then follow the text directly.
            if (last && !m_lastLineEnded)
                break;
            const TLineEnd end = question.Ends[line];
            bytes += EndBytes(end == TLineEnd::Default ? m_lineEnd : end);
        }
    }
    bytes += m_afterEndMark;
    return bytes;
}

bool TLessonDocument::FitsEncoding() const
{
    if (m_encoding == TextEncoding::Utf8)
        return true;
    // Runs the same conversion as Bytes and stops at the first text that fails.
    return std::all_of(m_questions.begin(), m_questions.end(), [](const TEditorQuestion &question) {
        for (std::size_t line = 0; line < kGroupLines; ++line) {
            if (!Utf8ToWindows1251(Line(question.Text, line)))
                return false;
        }
        return true;
    });
}

// The texts are held in UTF-8 already, so only the output changes. The limit now counts UTF-8
// bytes, though: 150 Cyrillic letters fitted before, but take 300 bytes now, and Bytes keeps the
// first 100 letters.
void TLessonDocument::ConvertToUtf8() noexcept
{
    m_encoding = TextEncoding::Utf8;
    m_byteOrderMark = true;
}

// The way to a question for the methods that edit its texts; it throws std::out_of_range for a bad
// index.
TEditorQuestion &TLessonDocument::At(std::size_t index)
{
    TEditorQuestion &question = m_questions.at(index);
    // Whatever the file left out of a short question is written with the edit.
    question.FileLines = kGroupLines;
    return question;
}

std::string TLessonDocument::Cut(std::string_view typed) const
{
    // A line end would split the text into two lines of the file, and a byte 26 would end the
    // lesson there: a pasted text keeps a space in their place.
    std::string text(typed);
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n' || c == kEndMark; }, ' ');
    if (m_encoding == TextEncoding::Utf8)
        return text.substr(0, CutLength(text, kMaxTextLength, TextEncoding::Utf8));
    // One byte a character: the cut comes before the 201st character.
    std::size_t characters = 0;
    std::size_t end = 0;
    // Stops at the first byte of the character that is too many, so the one before keeps all its
    // bytes: of 201 two-byte letters, 402 bytes, the first 400 stay. Counting instead of
    // converting also works for characters that Windows-1251 lacks.
    while (end < text.size()) {
        if (!IsContinuation(text[end]) && ++characters > kMaxTextLength)
            break;
        ++end;
    }
    return text.substr(0, end);
}

void TLessonDocument::SetQuestionText(std::size_t index, std::string_view text)
{
    At(index).Text.Question = Cut(text);
}

void TLessonDocument::SetAnswerText(std::size_t index, int slot, std::string_view fieldText)
{
    std::string &answer = At(index).Text.Answers[SlotIndex(slot)];
    // Emptying the field of the right answer drops its mark as well, so the question can be left
    // without one.
    if (fieldText.empty())
        answer = kBlankSlot;
    else if (IsMarked(answer) && !IsMarked(fieldText))
        answer = Cut(std::string(1, kRightMark) + std::string(fieldText));
    else
        answer = Cut(fieldText);
}

void TLessonDocument::SetRightAnswer(std::size_t index, int slot)
{
    // Checked before At, so a bad slot throws without marking a short question as complete.
    const std::size_t right = SlotIndex(slot);
    TEditorQuestion &question = At(index);
    for (std::size_t k = 0; k < question.Text.Answers.size(); ++k) {
        std::string &answer = question.Text.Answers[k];
        // A copy is needed, since AnswerFieldText returns a view into the very string that is
        // assigned below.
        std::string text(AnswerFieldText(answer));
        if (k == right)
            answer = Cut(std::string(1, kRightMark) + text);
        else
            answer = text.empty() ? std::string(kBlankSlot) : text;
    }
}

// Unlike the text edits, this goes round At and Cut: FileLines, line ends and overlong texts stay
// as given, so a question taken out by Remove can be put back unchanged by Insert.
void TLessonDocument::Replace(std::size_t index, TEditorQuestion question)
{
    m_questions.at(index) = std::move(question);
}

void TLessonDocument::Insert(std::size_t index, TEditorQuestion question)
{
    // An index equal to the count is allowed and appends; anything beyond would form an invalid
    // iterator.
    if (index > m_questions.size())
        throw std::out_of_range("question index out of range");
    m_questions.insert(m_questions.begin() + static_cast<std::ptrdiff_t>(index), std::move(question));
}

TEditorQuestion TLessonDocument::Remove(std::size_t index)
{
    // Moved out before erase destroys the element; at() throws for a bad index while the list is
    // still whole.
    TEditorQuestion question = std::move(m_questions.at(index));
    m_questions.erase(m_questions.begin() + static_cast<std::ptrdiff_t>(index));
    return question;
}

void TLessonDocument::Move(std::size_t from, std::size_t to)
{
    if (from >= m_questions.size() || to >= m_questions.size())
        throw std::out_of_range("question index out of range");
    const auto begin = m_questions.begin();
    // Rotates only the stretch between the two places. With A B C D, moving 1 to 3 gives A C D B,
    // and moving 3 to 1 gives A D B C. Equal indexes change nothing.
    if (from < to)
        std::rotate(begin + static_cast<std::ptrdiff_t>(from), begin + static_cast<std::ptrdiff_t>(from) + 1,
                    begin + static_cast<std::ptrdiff_t>(to) + 1);
    else
        std::rotate(begin + static_cast<std::ptrdiff_t>(to), begin + static_cast<std::ptrdiff_t>(from),
                    begin + static_cast<std::ptrdiff_t>(from) + 1);
}

std::vector<std::pair<std::size_t, TEditorQuestion>> TLessonDocument::CutForWrite()
{
    std::vector<std::pair<std::size_t, TEditorQuestion>> changed;
    for (std::size_t index = 0; index < m_questions.size(); ++index) {
        TEditorQuestion &question = m_questions[index];
        std::optional<TEditorQuestion> before;
        if (question.FileLines < kGroupLines) {
            before = question;
            question.FileLines = kGroupLines;
        }
        for (std::size_t line = 0; line < kGroupLines; ++line) {
            std::string &text = Line(question.Text, line);
            if (EncodedLength(text, m_encoding) <= kMaxTextLength)
                continue;
            if (!before)
                before = question;
            // As Bytes writes it: the first 200 bytes in the file's encoding, one a character in
            // Windows-1251.
            std::size_t end = 0;
            if (m_encoding == TextEncoding::Utf8) {
                end = CutLength(text, kMaxTextLength, TextEncoding::Utf8);
            } else {
                for (std::size_t characters = 0; end < text.size(); ++end) {
                    if (!IsContinuation(text[end]) && ++characters > kMaxTextLength)
                        break;
                }
            }
            text.resize(end);
        }
        if (before)
            changed.emplace_back(index, std::move(*before));
    }
    return changed;
}

std::vector<TLessonProblem> TLessonDocument::QuestionProblems(std::size_t index) const
{
    const TEditorQuestion &question = m_questions.at(index);
    const std::int64_t number = static_cast<std::int64_t>(index) + 1;
    const std::int64_t first = FirstLine(index);
    std::array<TGroupLine, kGroupLines> lines {};
    // The check sees only the lines the file had, not the empty slots filled in for the rest, so a
    // short group still shows as short until an edit sets FileLines to six.
    const std::size_t present = std::min<std::size_t>(question.FileLines, kGroupLines);
    for (std::size_t line = 0; line < present; ++line) {
        const std::string &text = Line(question.Text, line);
        lines[line] = {text, EncodedLength(text, m_encoding)};
    }
    std::vector<TLessonProblem> problems;
    CheckQuestion(std::span(lines.data(), present), number, first, problems);
    if (m_encoding == TextEncoding::Windows1251) {
        for (std::size_t line = 0; line < kGroupLines; ++line) {
            if (const std::int64_t missing = CharactersNotIn1251(Line(question.Text, line)))
                problems.push_back(
                    {TProblemKind::NotInEncoding, number, first + static_cast<std::int64_t>(line), missing});
        }
    }
    return problems;
}

std::vector<TLessonProblem> TLessonDocument::Problems() const
{
    // A lesson without questions is one the trainer cannot run, as the checker says of the file.
    if (m_questions.empty())
        return {{TProblemKind::EmptyLesson, 0, 0, 0}};
    std::vector<TLessonProblem> problems;
    for (std::size_t index = 0; index < m_questions.size(); ++index) {
        std::vector<TLessonProblem> found = QuestionProblems(index);
        problems.insert(problems.end(), found.begin(), found.end());
    }
    return problems;
}

std::vector<TLessonProblem> TLessonDocument::ChangesOnWrite() const
{
    std::vector<TLessonProblem> changes;
    // Keeps the order of Problems. A character outside the encoding is left out because Bytes
    // throws on it instead of changing it, and a lesson without questions yields an empty list.
    for (const TLessonProblem &problem : Problems()) {
        if (problem.Kind == TProblemKind::LineCut || problem.Kind == TProblemKind::ShortLastGroup)
            changes.push_back(problem);
    }
    return changes;
}

TOpenedLesson OpenLessonDocument(const std::string &path, const TTrueFalseWords &words,
                                 std::vector<TImportProblem> *named)
{
    // A bank becomes the lesson file --convert would write of it; every other file is read as a
    // lesson file.
    if (const std::optional<TImportResult> bank = ReadQuestionBankFile(path, words)) {
        const TNewLessonFile lesson = NewLessonFile(bank->Questions);
        if (named != nullptr) {
            *named = bank->Problems;
            AddLessonChanges(*named, bank->QuestionLines, lesson.Changes);
        }
        return {TLessonDocument::Read(lesson.Bytes), std::nullopt};
    }
    TFileContents file = ReadFileContents(path);
    // Bytes and stamp come from the same read, so the stamp belongs to exactly what the editor
    // shows.
    return {TLessonDocument::Read(file.Bytes), file.Stamp};
}

TSaveResult SaveLessonFile(const std::string &path, std::string_view bytes, const std::optional<TFileStamp> &expected)
{
    // The new file is on disk before the backup is touched: a save that cannot be written
    // leaves the older backup as it was. A failure names the file it befell, the lesson or its
    // backup.
    std::optional<TPendingFile> file;
    try {
        file.emplace(path, bytes);
    } catch (const InOutError &cause) {
        throw WriteError(cause, path);
    }
    // Looked at as late as can be, just before the backup and the rename: a file that something
    // else wrote meanwhile is neither backed up nor replaced unless the caller saves again
    // without expecting it.
    if (expected) {
        if (const TFileChange found = FileChangeSince(path, *expected); found != TFileChange::Unchanged)
            return {found, {}};
    }
    if (const auto original = FileIdentity(path)) {
        // The backup is the file beside the lesson's name, whatever link stands there, and is
        // as private as the lesson and its owner's, whoever saves.
        const std::string backup = path + "~";
        const std::string old = ReadFileBytes(path);
        try {
            WriteFile(backup, old,
                      {.ReplaceLink = true, .Mode = original->second, .Keep = {}, .Owner = FileOwner(path)});
        } catch (const InOutError &cause) {
            throw WriteError(cause, backup, "backup");
        }
    }
    try {
        file->Commit();
    } catch (const InOutError &cause) {
        throw WriteError(cause, path);
    }
    return {TFileChange::Unchanged, file->Stamp()};
}

} // namespace quenlark
