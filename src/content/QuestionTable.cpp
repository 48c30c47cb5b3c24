// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/QuestionTable.h"

#include "content/LessonState.h"
#include "runtime/HugePages.h"

#include <algorithm>
#include <cstring>

namespace quenlark {

namespace {

const TQuestionRecord kEmptyRecord{};

/// The number of lines that a LineReader reads from text before it is at its end: one for
/// each line end, and one more for text after the last line end.
std::size_t LineCount(std::string_view text, LineEnds ends) noexcept
{
    const char terminator = ends == LineEnds::CarriageReturn ? '\r' : '\n';
    std::size_t count = 0;
    std::size_t rest = 0; // where the text after the last line end starts
    const char *const begin = text.data();
    while (const auto *found = static_cast<const char *>(
               std::memchr(begin + rest, terminator, text.size() - rest))) {
        ++count;
        rest = static_cast<std::size_t>(found - begin) + 1;
    }
    // An LF right after the last CR belongs to its line end.
    if (ends == LineEnds::CarriageReturn && count > 0 && rest < text.size() && text[rest] == '\n')
        ++rest;
    return count + (rest < text.size() ? 1 : 0);
}

} // namespace

const TQuestionRecord &TQuestionTable::operator[](std::int32_t index) const noexcept
{
    if (index < 0 || index >= LoadedCount())
        return kEmptyRecord;
    return m_records[static_cast<std::size_t>(index)];
}

TQuestionRecord TQuestionTable::FileOrder(std::int32_t index) const noexcept
{
    TQuestionRecord record = (*this)[index];
    if (index >= 0 && index < LoadedCount())
        record.Answers = m_fileAnswers[static_cast<std::size_t>(index)];
    return record;
}

void TQuestionTable::SetAnswers(std::int32_t index, const std::array<std::string_view, 5> &answers) noexcept
{
    if (index >= 0 && index < LoadedCount())
        m_records[static_cast<std::size_t>(index)].Answers = answers;
}

std::int32_t TQuestionTable::Size() const noexcept
{
    return std::max(kMinRecordCount, LoadedCount());
}

void TQuestionTable::Clear() noexcept
{
    m_records.clear();
    m_records.shrink_to_fit();
    m_fileAnswers.clear();
    m_fileAnswers.shrink_to_fit();
    m_bytes.clear();
    m_bytes.shrink_to_fit();
    m_encoding = TextEncoding::Windows1251;
    m_lineEnds = LineEnds::CarriageReturn;
}

TLessonText SplitLessonText(std::string_view bytes) noexcept
{
    std::string_view text = TextBeforeEndMark(bytes);
    TextEncoding encoding;
    if (text.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
        text.remove_prefix(kUtf8Bom.size());
        encoding = TextEncoding::Utf8;
    } else {
        encoding = DetectEncoding(text);
    }
    return {text, encoding, DetectLineEnds(text)};
}

std::int32_t TQuestionTable::Read(std::string bytes)
{
    Clear();
    m_bytes = std::move(bytes);

    const TLessonText lesson = SplitLessonText(m_bytes);
    m_encoding = lesson.Encoding;
    m_lineEnds = lesson.Ends;

    // One allocation for all records: growing the vector record by record would copy the
    // records of a large lesson several times over and touch twice the memory.
    m_records.reserve((LineCount(lesson.Text, lesson.Ends) + 5) / 6);
    AdviseHugePages(m_records.data(), m_records.capacity() * sizeof(TQuestionRecord));

    LineReader reader(lesson.Text, lesson.Ends);
    const auto cut = [&](std::string_view line) {
        return line.substr(0, CutLength(line, kMaxTextLength, m_encoding));
    };

    // The end test comes only before the first line of a group: a group cut short by the
    // end of the file keeps its missing lines as empty texts.
    while (!reader.AtEnd()) {
        TQuestionRecord &record = m_records.emplace_back();
        record.QuestionText = cut(reader.ReadLine());
        for (std::string_view &answer : record.Answers) {
            const std::string_view line = reader.ReadLine();
            if (line == kBlankSlot)
                ++record.BlankCount;
            answer = cut(line);
        }
    }
    m_fileAnswers.reserve(m_records.size());
    for (const TQuestionRecord &record : m_records)
        m_fileAnswers.push_back(record.Answers);
    return LoadedCount();
}

void LoadLesson(const std::string &path, TQuestionTable &questions, TLessonState &state)
{
    questions.Clear();
    state.QuestionCount = questions.Read(ReadFileBytes(path));
}

} // namespace quenlark
