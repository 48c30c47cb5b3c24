// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "content/Encoding.h"
#include "runtime/TextFile.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quenlark {

class TByteSource;

/// What can be wrong with a question of a lesson file. None of it stops a lesson from
/// loading; each shows the question differently from what its author meant.
enum class TProblemKind {
    NoMarkedAnswer,       ///< no answer starts with "@"
    SeveralMarkedAnswers, ///< more than one answer starts with "@"
    TooManyBlanks,        ///< more than three answer lines are "#"
    EmptyQuestion,        ///< the question line is empty
    LineCut,              ///< a line is longer than 200 bytes
    ShortLastGroup,       ///< the file ends before the question's six lines
    // Problems of the whole file: their Question is 0.
    EmptyLesson,   ///< the file holds no question (Line 0)
    InvalidUtf8,   ///< the text after a UTF-8 byte order mark is no UTF-8 from Line on
    MixedLineEnds, ///< lines end at LF alone before Line, which ends at CR: all lines end at CR
    // Found by the lesson editor only: a file on disk holds bytes, never characters it cannot.
    NotInEncoding, ///< a line holds characters that Windows-1251 has no byte for
};

struct TLessonProblem
{
    TProblemKind Kind;
    /// The question, counted from 1; 0 for a problem of the whole file.
    std::int64_t Question;
    /// The line of the file, counted from 1: the question's first line, or the cut line.
    std::int64_t Line;
    /// How many: marked answers, "#" lines, bytes of the cut line, lines of the short group,
    /// characters without a byte in the file's encoding.
    std::int64_t Count;

    friend bool operator==(const TLessonProblem &, const TLessonProblem &) = default;
};

/// How the lines of a lesson file end.
enum class TLineEndStyle {
    None, ///< a single line
    CrLf,
    Cr,
    Lf,
    Mixed, ///< CR LF and CR alone
};

struct TLessonReport
{
    std::int64_t QuestionCount = 0;
    TextEncoding Encoding = TextEncoding::Windows1251;
    bool ByteOrderMark = false;
    TLineEndStyle LineEnds = TLineEndStyle::None;
    /// Every problem found.
    std::int64_t ProblemCount = 0;
    /// The first of them, in the order found: all, or as many as the reader was asked to keep.
    std::vector<TLessonProblem> Problems;
};

/// Takes each problem as it is found.
using TProblemSink = std::function<void(const TLessonProblem &)>;

/// One line of a question's group: its text (at least the first bytes that the checks look at,
/// the whole text where it is at hand) and its full length in bytes.
struct TGroupLine
{
    std::string_view Text;
    std::size_t Length;
};

/// Checks one question of a lesson: the lines of its group, the question line first, as many as
/// there are (six; fewer where the file ends early). Appends its problems to problems, each cut
/// line in the order of the lines, then what is wrong with the question as a whole.
/// @param question the question, counted from 1
/// @param firstLine the file line of the question line, counted from 1
void CheckQuestion(std::span<const TGroupLine> lines, std::int64_t question, std::int64_t firstLine,
                   std::vector<TLessonProblem> &problems);

/// Checks lesson file bytes against the lesson format, reading them as the trainer does.
/// The report keeps every problem.
TLessonReport CheckLesson(std::string_view bytes);

/// Checks lesson file bytes as they come from source, keeping nothing of them: each problem goes
/// to sink (when it has a target) as it is found, and the report keeps the first problemsKept.
/// Without earlier, a text whose lines ended at LF before a CR turned up is read again from
/// its start with CR line ends, and sink may have had problems of the first reading: the second
/// begins with a MixedLineEnds problem, which otherwise only ever comes first.
/// @param earlier the report of an earlier check of the same bytes that kept at least one
///        problem: its line-end decision is taken over, so that nothing is read twice.
/// @throws what the source throws.
TLessonReport CheckLesson(TByteSource &source, const TProblemSink &sink, std::size_t problemsKept,
                          const TLessonReport *earlier = nullptr);

/// The style of line ends that a reading with ends met: lines ending with CR LF (crLf), with
/// one byte (crAlone).
TLineEndStyle LineEndStyle(LineEnds ends, bool crLf, bool crAlone) noexcept;

} // namespace quenlark
