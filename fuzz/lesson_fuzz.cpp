// SPDX-License-Identifier: GPL-3.0-or-later
// The lesson reader on arbitrary file bytes: the whole LoadLesson path, from the file on disk
// through the end mark, the encoding and line-end decisions and the 200-byte cut to the
// records of the table, compared with the reference reading of the whole buffer. The same
// bytes handed to the streaming reader in small pieces (so that lines, CR LF pairs, characters
// and the byte order mark fall across pieces) give the same records and the same check.

#include "FuzzSupport.h"
#include "ReferenceText.h"

#include "app/Messages.h"
#include "content/LessonCheck.h"
#include "content/LessonState.h"
#include "content/QuestionTable.h"
#include "runtime/ByteSource.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using namespace quenlark;
namespace ref = quenlark::fuzz::reference;

namespace {

constexpr std::size_t kLimit = 200;

/// A lesson loaded before each input, so that every input also replaces an earlier table.
constexpr std::string_view kEarlierLesson = "Q1\r\n@a\r\nb\r\n#\r\n#\r\n#\r\n"
                                            "Q2\r\n@c\r\nd\r\ne\r\nf\r\ng\r\n"
                                            "Q3\r\n@h\r\ni\r\n#\r\nj\r\nk\r\n";
constexpr std::int32_t kEarlierCount = 3;

struct ExpectedLesson
{
    TextEncoding encoding;
    LineEnds ends;
    std::vector<std::string_view> lines;
};

ExpectedLesson Expect(std::string_view bytes)
{
    std::string_view text = ref::BeforeEndMark(bytes);
    TextEncoding encoding;
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
        encoding = TextEncoding::Utf8;
    } else {
        bool high = false;
        for (const char c : text)
            high = high || static_cast<unsigned char>(c) >= 0x80;
        encoding = high && ref::IsUtf8(text) ? TextEncoding::Utf8 : TextEncoding::Windows1251;
    }
    return {encoding, ref::EndsAtLineFeed(text) ? LineEnds::LineFeed : LineEnds::CarriageReturn, ref::Lines(text)};
}

/// What a line keeps: its first 200 bytes; in UTF-8 only whole characters (a lead byte and
/// the continuation bytes after it) that fit in 200 bytes.
std::string_view Kept(std::string_view line, TextEncoding encoding)
{
    if (encoding == TextEncoding::Windows1251)
        return line.substr(0, kLimit);
    std::size_t kept = 0;
    std::size_t next = 0;
    while (next < line.size()) {
        std::size_t end = next + 1;
        while (end < line.size() && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80)
            ++end;
        if (end > kLimit)
            break;
        kept = next = end;
    }
    return line.substr(0, kept);
}

void CheckText(std::string_view stored, std::string_view line, TextEncoding encoding)
{
    FUZZ_CHECK(stored.size() <= kLimit);
    FUZZ_CHECK(stored == Kept(line, encoding));
    // A cut never leaves half a character of a well-formed line.
    if (encoding == TextEncoding::Utf8 && ref::IsUtf8(line))
        FUZZ_CHECK(ref::IsUtf8(stored));
}

bool SameRecord(const TQuestionRecord &a, const TQuestionRecord &b)
{
    return a.QuestionText == b.QuestionText && a.Answers == b.Answers && a.BlankCount == b.BlankCount;
}

/// The whole report as --check prints it.
std::string Printed(const TLessonReport &report, const std::string &problems)
{
    return FormatReportHeader("f", report) + problems;
}

bool IsEmpty(const TQuestionRecord &record)
{
    if (!record.QuestionText.empty() || record.BlankCount != 0)
        return false;
    for (const std::string_view answer : record.Answers) {
        if (!answer.empty())
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const std::string path = fuzz::ScratchFolder() + "/lesson.qk";
    static TQuestionTable table;

    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    fuzz::WriteWholeFile(path, bytes);

    FUZZ_CHECK(table.Read(std::string(kEarlierLesson)) == kEarlierCount);
    TLessonState state;
    state.QuestionCount = -1;
    const TLessonReport loaded = LoadLesson(path, table, state, 3);

    const ExpectedLesson expected = Expect(bytes);
    const std::size_t groups = (expected.lines.size() + 5) / 6;
    FUZZ_CHECK(state.QuestionCount >= 0);
    FUZZ_CHECK(static_cast<std::size_t>(state.QuestionCount) == groups);
    FUZZ_CHECK(table.LoadedCount() == state.QuestionCount);
    FUZZ_CHECK(table.Size() == std::max(kMinRecordCount, state.QuestionCount));
    FUZZ_CHECK(table.Encoding() == expected.encoding);
    FUZZ_CHECK(table.lineEnds() == expected.ends);

    for (std::int32_t i = 0; i < state.QuestionCount; ++i) {
        const TQuestionRecord &record = table[i];
        const std::size_t first = static_cast<std::size_t>(i) * 6;
        CheckText(record.QuestionText, ref::LineAt(expected.lines, first), expected.encoding);
        int blanks = 0;
        for (std::size_t k = 0; k < 5; ++k) {
            const std::string_view line = ref::LineAt(expected.lines, first + 1 + k);
            CheckText(record.Answers[k], line, expected.encoding);
            blanks += line == "#" ? 1 : 0;
        }
        FUZZ_CHECK(record.BlankCount == blanks);
        FUZZ_CHECK(SameRecord(table.FileOrder(i), record));
    }

    // The same bytes in pieces of 1 to 16 bytes, and whole from memory.
    const std::size_t piece = size == 0 ? 1 : 1 + data[size - 1] % 16;
    TMemorySource pieces(bytes, piece);
    TQuestionTable streamed;
    TLessonReport streamedReport;
    FUZZ_CHECK(streamed.Read(pieces, &streamedReport, 3) == state.QuestionCount);
    TQuestionTable whole;
    FUZZ_CHECK(whole.Read(bytes) == state.QuestionCount);
    FUZZ_CHECK(streamed.Encoding() == table.Encoding() && whole.Encoding() == table.Encoding());
    FUZZ_CHECK(streamed.lineEnds() == table.lineEnds() && whole.lineEnds() == table.lineEnds());
    for (std::int32_t i = 0; i < state.QuestionCount; ++i) {
        FUZZ_CHECK(SameRecord(streamed[i], table[i]));
        FUZZ_CHECK(SameRecord(whole[i], table[i]));
    }

    // The check: of the whole buffer, of the pieces with each problem as it is found, and of
    // the file while it was loaded give the same report.
    const TLessonReport checked = CheckLesson(bytes);
    FUZZ_CHECK(checked.QuestionCount == state.QuestionCount);
    FUZZ_CHECK(checked.ProblemCount == static_cast<std::int64_t>(checked.Problems.size()));
    FUZZ_CHECK(checked.ProblemCount >= (state.QuestionCount == 0 ? 1 : 0));
    std::string problems;
    for (const TLessonProblem &problem : checked.Problems)
        problems += FormatProblem(problem);
    std::string found;
    TMemorySource again(bytes, piece);
    const TLessonReport sunk = CheckLesson(
        again, [&found](const TLessonProblem &problem) { found += FormatProblem(problem); }, 0, &checked);
    FUZZ_CHECK(sunk.Problems.empty());
    FUZZ_CHECK(Printed(sunk, found) == Printed(checked, problems));
    for (const TLessonReport *report : {&loaded, static_cast<const TLessonReport *>(&streamedReport)}) {
        FUZZ_CHECK(FormatReportHeader("f", *report) == FormatReportHeader("f", checked));
        FUZZ_CHECK(report->Problems.size() == std::min<std::size_t>(3, checked.Problems.size()));
        for (std::size_t k = 0; k < report->Problems.size(); ++k)
            FUZZ_CHECK(FormatProblem(report->Problems[k]) == FormatProblem(checked.Problems[k]));
    }

    // Nothing of the earlier lesson survives, and no index reaches past the table.
    for (const std::int32_t i :
         {state.QuestionCount, state.QuestionCount + 1, kEarlierCount - 1, kMinRecordCount - 1, -1}) {
        if (i < 0 || i >= state.QuestionCount)
            FUZZ_CHECK(IsEmpty(table[i]));
    }
    return 0;
}
