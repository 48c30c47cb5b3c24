// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "content/Encoding.h"
#include "content/LessonCheck.h"
#include "content/LessonFormat.h"
#include "runtime/TextFile.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quenlark {

struct TLessonState;
class TByteSource;

/// The table has at least this many records, indices 0 to 10000.
inline constexpr std::int32_t kMinRecordCount = 10001;

/// One question of the loaded lesson, as a view. The texts point into the memory of the
/// TQuestionTable that gave the record (or into static text): valid while that table, or the
/// table it was moved to, holds the lesson.
struct TQuestionRecord
{
    std::string_view QuestionText;
    /// Answer slots 1 to 5 at indices 0 to 4. "#" holds no answer; an "@" first marks the
    /// right answer and stays in the text.
    std::array<std::string_view, kAnswerSlots> Answers;
    /// How many of the five answer lines were exactly "#".
    std::uint8_t BlankCount = 0;
    /// The byte that breaks the question's line on screen: the table's LineBreak.
    char LineBreak = kLineBreak;
};

/// A new order of a record's five answers: slot k gets the answer that slot Order[k] held.
using TAnswerOrder = std::array<std::uint8_t, kAnswerSlots>;

/// The questions of the lesson file opened last.
///
/// It holds at least 10001 records and grows with the lesson, so no question of a file is
/// dropped. Every record from the loaded count on is empty, and such records take no memory.
/// A loaded record keeps its six texts (each at most 200 bytes) in the table's text blocks,
/// in the order of the file, and 24 bytes besides: where its texts are, their lengths, the
/// order its answers are shown in, and its blank count.
class TQuestionTable final
{
public:
    TQuestionTable();
    ~TQuestionTable();
    // Moving keeps every text where it is: records taken from the table stay valid.
    TQuestionTable(TQuestionTable &&) noexcept;
    TQuestionTable &operator=(TQuestionTable &&) noexcept;
    TQuestionTable(const TQuestionTable &) = delete;
    TQuestionTable &operator=(const TQuestionTable &) = delete;

    /// The record at index, answers in their current order; the empty record for every index
    /// past the loaded ones.
    TQuestionRecord operator[](std::int32_t index) const noexcept;

    /// The record at index with its answers in the order of the lesson file, however they were
    /// shuffled since; the empty record for every index past the loaded ones.
    TQuestionRecord FileOrder(std::int32_t index) const noexcept;

    /// Reorders a record's answers: slot k gets the answer that slot order[k] holds now. order
    /// must hold each of 0 to 4 once. Records past the loaded ones stay empty.
    void ReorderAnswers(std::int32_t index, const TAnswerOrder &order) noexcept;

    /// Empties every record.
    void Clear() noexcept;

    /// Empties the table and fills it from lesson file bytes in memory, six lines a question.
    /// @return the number of questions read.
    std::int32_t Read(std::string_view bytes);

    /// Empties the table and fills it from lesson file bytes, six lines a question, checking
    /// them in the same pass when report is given (it gets the first problemsKept problems and
    /// the count of all).
    /// @return the number of questions read.
    /// @throws what the source throws; the table is then empty.
    std::int32_t Read(TByteSource &source, TLessonReport *report = nullptr, std::size_t problemsKept = 0);

    /// Records that hold a question of the file (the rest are empty).
    std::int32_t LoadedCount() const noexcept { return m_count; }
    /// Records in the table: at least 10001.
    std::int32_t Size() const noexcept;

    TextEncoding Encoding() const noexcept { return m_encoding; }
    LineEnds lineEnds() const noexcept { return m_lineEnds; }

    /// The byte that breaks a question's line on screen: "/" in a lesson file. A lesson that the
    /// trainer makes of another format's questions breaks them with another byte, so that their
    /// slashes show as slashes. Reading a lesson sets it back to "/".
    char LineBreak() const noexcept { return m_lineBreak; }
    void SetLineBreak(char lineBreak) noexcept { m_lineBreak = lineBreak; }

    /// A loaded record as the table keeps it.
    struct TStored
    {
        /// The question text; the five answers follow it in the order of the file.
        const char *Texts;
        /// The texts' lengths in bytes, 0 to 200; 201 for a text cut at 200 bytes where the
        /// byte after the cut continues a UTF-8 character (a UTF-8 reading cuts before it).
        std::array<std::uint8_t, kGroupLines> Lengths;
        /// Slot k shows the answer that was Order[k]-th (from 0) in the file.
        TAnswerOrder Order;
        std::uint8_t BlankCount;
    };
    class TBuilder;

    /// A block of the table's memory, freed as it was allocated.
    struct TBlockDeleter
    {
        std::size_t Size;
        void operator()(char *block) const noexcept;
    };
    using TBlock = std::unique_ptr<char[], TBlockDeleter>;

private:
    TQuestionRecord View(const TStored &stored, bool fileOrder) const noexcept;
    const TStored &StoredAt(std::int32_t index) const noexcept;

    /// Record blocks: block b holds 256 << b records, so a large lesson needs few blocks and
    /// a small one little memory, and no record is ever copied.
    std::vector<TBlock> m_records;
    /// Text blocks; the records point into them.
    std::vector<TBlock> m_texts;
    std::int32_t m_count = 0;
    TextEncoding m_encoding = TextEncoding::Windows1251;
    LineEnds m_lineEnds = LineEnds::CarriageReturn;
    char m_lineBreak = kLineBreak;
};

/// The text part of lesson file bytes with the encoding and line ends that it shows: a
/// UTF-8 byte order mark at the very start means UTF-8 and is not part of the text.
struct TLessonText
{
    std::string_view Text;
    TextEncoding Encoding;
    LineEnds Ends;
};
TLessonText SplitLessonText(std::string_view bytes) noexcept;

/// Reads lesson file bytes from source into a new table and checks them in the same pass, as
/// the overload for a path does (a caller may hand in a source that also hashes the bytes).
TLessonReport LoadLesson(TByteSource &source, TQuestionTable &questions, TLessonState &state,
                         std::size_t problemsKept = 5);

/// Reads the lesson file at path into a new table and checks it in the same pass; only when
/// the whole file was read does the new table replace questions and its count
/// state.QuestionCount. A failure changes neither.
/// @return the check of the file, with its first problemsKept problems.
/// @throws InOutError when the file cannot be opened or read; Error when it is no regular
///         file or changed while it was read.
TLessonReport LoadLesson(const std::string &path, TQuestionTable &questions, TLessonState &state,
                         std::size_t problemsKept = 5);

} // namespace quenlark
