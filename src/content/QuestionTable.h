// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "content/Encoding.h"
#include "runtime/TextFile.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quenlark {

struct TLessonState;

/// The most bytes a question or answer text keeps; the rest of its line is dropped.
inline constexpr std::size_t kMaxTextLength = 200;

/// The table has at least this many records, indices 0 to 10000.
inline constexpr std::int32_t kMinRecordCount = 10001;

/// An answer line that is exactly this text marks a slot without an answer.
inline constexpr std::string_view kBlankSlot = "#";

/// One question of the loaded lesson. The texts are views into the lesson bytes that the
/// owning TQuestionTable keeps (or into static text), valid until the table is loaded again.
struct TQuestionRecord
{
    std::string_view QuestionText;
    /// Answer slots 1 to 5 at indices 0 to 4. "#" holds no answer; an "@" first marks the
    /// right answer and stays in the text.
    std::array<std::string_view, 5> Answers;
    /// How many of the five answer lines were exactly "#".
    std::uint8_t BlankCount = 0;
};

/// The questions of the lesson file opened last.
///
/// It holds at least 10001 records and grows with the lesson, so no question of a file is
/// dropped. Every record from the loaded count on is empty, and such records take no memory.
class TQuestionTable final
{
public:
    TQuestionTable() = default;
    // The records point into m_bytes: the table stays where it was made.
    TQuestionTable(const TQuestionTable &) = delete;
    TQuestionTable &operator=(const TQuestionTable &) = delete;

    /// The record at index; the empty record for every index past the loaded ones.
    const TQuestionRecord &operator[](std::int32_t index) const noexcept;

    /// The record at index with its answers in the order of the lesson file, however they were
    /// shuffled since; the empty record for every index past the loaded ones.
    TQuestionRecord FileOrder(std::int32_t index) const noexcept;

    /// Stores a new order of a record's answers. Records past the loaded ones stay empty:
    /// reordering their empty texts changes nothing.
    void SetAnswers(std::int32_t index, const std::array<std::string_view, 5> &answers) noexcept;

    /// Empties every record.
    void Clear() noexcept;

    /// Empties the table and fills it from lesson file bytes, six lines a question.
    /// @return the number of questions read.
    std::int32_t Read(std::string bytes);

    /// Records that hold a question of the file (the rest are empty).
    std::int32_t LoadedCount() const noexcept { return static_cast<std::int32_t>(m_records.size()); }
    /// Records in the table: at least 10001.
    std::int32_t Size() const noexcept;

    /// The lesson file's bytes, as read.
    std::string_view Bytes() const noexcept { return m_bytes; }

    TextEncoding Encoding() const noexcept { return m_encoding; }
    LineEnds lineEnds() const noexcept { return m_lineEnds; }

private:
    std::string m_bytes;
    std::vector<TQuestionRecord> m_records;
    std::vector<std::array<std::string_view, 5>> m_fileAnswers;
    TextEncoding m_encoding = TextEncoding::Windows1251;
    LineEnds m_lineEnds = LineEnds::CarriageReturn;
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

/// Reads the lesson file at path into questions and sets state.QuestionCount.
/// The table is emptied first; on failure QuestionCount keeps its value.
/// @throws InOutError when the file cannot be opened or read.
void LoadLesson(const std::string &path, TQuestionTable &questions, TLessonState &state);

} // namespace quenlark
