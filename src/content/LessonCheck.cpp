// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/LessonCheck.h"

#include "content/LessonFormat.h"
#include "content/LessonScanner.h"
#include "content/QuestionTable.h"
#include "runtime/ByteSource.h"
#include "runtime/TextFile.h"

#include <array>
#include <limits>

namespace quenlark {

// Judges the question groups of a lesson and builds the report on a whole lesson text. Both
// CheckLesson overloads end in one scan, whose handler tallies each group and calls CheckQuestion
// when the tally shows something to report. The problems pass through a sink that writes into the
// report and forwards them, and LineEndStyle turns the scan's flags into the reported style.
void CheckQuestion(std::span<const TGroupLine> lines, std::int64_t question, std::int64_t firstLine,
                   std::vector<TLessonProblem> &problems)
{
    int marked = 0;
    int blanks = 0;
    std::int64_t line = firstLine;
    for (std::size_t k = 0; k < lines.size(); ++k, ++line) {
        const TGroupLine &text = lines[k];
        if (text.Length > kMaxTextLength)
            problems.push_back({TProblemKind::LineCut, question, line, static_cast<std::int64_t>(text.Length)});
        if (k == 0)
            continue;
        // During a scan Text holds just the first byte of the line while Length is the full one,
        // so "#12" arrives as "#" with Length 3: the length test keeps it from counting as blank.
        if (text.Length == kBlankSlot.size() && text.Text == kBlankSlot)
            ++blanks;
        else if (text.Length > 0 && IsMarkedAnswer(text.Text))
            ++marked;
    }
    if (lines.empty() || lines.front().Length == 0)
        problems.push_back({TProblemKind::EmptyQuestion, question, firstLine, 0});
    if (marked == 0)
        problems.push_back({TProblemKind::NoMarkedAnswer, question, firstLine, 0});
    if (marked > 1)
        problems.push_back({TProblemKind::SeveralMarkedAnswers, question, firstLine, marked});
    if (blanks > kMaxBlanks)
        problems.push_back({TProblemKind::TooManyBlanks, question, firstLine, blanks});
    if (lines.size() < kGroupLines)
        problems.push_back(
            {TProblemKind::ShortLastGroup, question, firstLine, static_cast<std::int64_t>(lines.size())});
}

TLineEndStyle LineEndStyle(LineEnds ends, bool crLf, bool crAlone) noexcept
{
    // Must come first: at LF line ends the scan sets crAlone for each line end, which would
    // otherwise be taken for Cr.
    if (ends == LineEnds::LineFeed)
        return TLineEndStyle::Lf;
    if (crLf && crAlone)
        return TLineEndStyle::Mixed;
    if (crLf)
        return TLineEndStyle::CrLf;
    return crAlone ? TLineEndStyle::Cr : TLineEndStyle::None;
}

TLessonReport CheckLesson(TByteSource &source, const TProblemSink &sink, std::size_t problemsKept,
                          const TLessonReport *earlier)
{
    TLessonReport report;
    detail::TKeepingSink keeping(report, problemsKept, &sink);
    detail::TCheckHandler<detail::TKeepingSink> check(keeping);
    detail::TLineEndDecision known;
    if (earlier != nullptr) {
        // None also maps to CarriageReturn, which is what the scan settles on when no LF ended a
        // line.
        known.Ends = earlier->LineEnds == TLineEndStyle::Lf ? LineEnds::LineFeed : LineEnds::CarriageReturn;
        // Found before anything else, a mixed line end is always the first problem.
        if (!earlier->Problems.empty() && earlier->Problems.front().Kind == TProblemKind::MixedLineEnds)
            known.MixedLine = earlier->Problems.front().Line;
    }
    const detail::TScanOutcome outcome = detail::ScanLesson(source, check, earlier != nullptr ? &known : nullptr);
    // Comes after the scan because an empty lesson shows only in the final question count; its
    // problem goes through keeping and so is counted and forwarded too.
    detail::FinishReport(outcome, report, keeping);
    return report;
}

TLessonReport CheckLesson(std::string_view bytes)
{
    TMemorySource source(bytes);
    return CheckLesson(source, {}, std::numeric_limits<std::size_t>::max());
}

} // namespace quenlark
