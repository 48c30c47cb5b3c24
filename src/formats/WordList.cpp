// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/WordList.h"

#include "content/LessonFormat.h"
#include "formats/WrongAnswers.h"

#include <utility>

namespace quenlark {

TWordEntry EntryOfCells(std::vector<std::string> &&cells, std::int64_t line)
{
    TWordEntry entry;
    entry.Line = line;
    if (!cells.empty())
        entry.Prompt = std::move(cells[0]);
    if (cells.size() > 1)
        entry.Answer = std::move(cells[1]);
    // The question and its five answers.
    constexpr auto kKept = static_cast<std::size_t>(kGroupLines);
    // Cells 2 to 5 become choices, empty ones too, so that each keeps its slot.
    for (std::size_t k = 2; k < cells.size() && k < kKept; ++k)
        entry.Choices.push_back(std::move(cells[k]));
    // Moving the texts out leaves the size of cells as it was, so a third cell counts even when it
    // is empty.
    entry.OwnChoicesOnly = cells.size() > 2;
    return entry;
}

void TByteDigest::Feed(std::string_view bytes) noexcept
{
    std::uint64_t value = m_value;
    // The cast keeps bytes from 0x80 up from being sign-extended where char is signed, which would
    // change the seed. The product wraps modulo 2^64.
    for (const char c : bytes)
        value = (value ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
    m_value = value;
}

std::string_view TSeedingSource::Next()
{
    const std::string_view piece = m_source.Next();
    m_digest.Feed(piece);
    return piece;
}

void TSeedingSource::Rewind()
{
    m_source.Rewind();
    // Without a fresh digest, a second pass would add to the first and give the same bytes another
    // seed.
    m_digest = {};
}

void AddWordQuestions(TImportSink &sink, std::span<const TWordEntry> entries, const TWordListOptions &options,
                      std::uint64_t seed)
{
    MakeQuestionViews(entries, options.Direction, options.Answers, seed, [&](const TWordQuestionView &question) {
        const std::int64_t line = entries[question.Entry].Line;
        // Count includes the right answer, so 1 means that there is no wrong one to show beside
        // it.
        if (question.Count < 2) {
            sink.Problem({TImportIssue::NoWrongAnswer, line, 0, std::string(question.Answers.front())});
            return;
        }
        AddQuestion(sink, line, question.Question, std::span(question.Answers.data(), question.Count), question.Right);
    });
}

} // namespace quenlark
