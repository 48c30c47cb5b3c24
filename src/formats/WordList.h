// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/ImportText.h"
#include "runtime/ByteSource.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quenlark {

/// One entry of a word list (a row of a spreadsheet, a card, a KVTML entry): texts in UTF-8, a
/// prompt's line break "\n".
struct TWordEntry
{
    /// The side asked in the forward direction (a word, a term, a card's front).
    std::string Prompt;
    /// The other side (its translation, definition, a card's back).
    std::string Answer;
    /// The kind of word where the file tags it (a part of speech, a tag); empty when it does not.
    std::string Kind;
    /// The entry's own wrong answers to its prompt, which come first; an empty one is an empty slot.
    std::vector<std::string> Choices;
    /// The entry is a whole question as the file has it (a row of three to six cells): its own
    /// choices alone, in either direction asked once, as the prompt and the answer.
    bool OwnChoicesOnly = false;
    /// The line of the file the entry starts on, counted from 1.
    std::int64_t Line = 0;

    friend bool operator==(const TWordEntry &, const TWordEntry &) = default;
};

/// Which side of an entry a question asks.
enum class TWordDirection {
    Forward,  ///< the prompt asked, the answer right
    Backward, ///< the answer asked, the prompt right
    Both,     ///< a question each way
};

/// How a word list becomes questions.
struct TWordListOptions
{
    TWordDirection Direction = TWordDirection::Forward;
    /// Every answer a question shows, the right one included: 2 to 5.
    int Answers = 5;

    friend bool operator==(const TWordListOptions &, const TWordListOptions &) = default;
};

inline constexpr int kMinWordAnswers = 2;
inline constexpr int kMaxWordAnswers = 5;

/// The entry that a row of cells is, as a spreadsheet's row pasted into the editor is a question:
/// the prompt, the right answer, then up to four wrong answers (past the sixth cell nothing is
/// kept). A row of three cells or more is a whole question (OwnChoicesOnly).
TWordEntry EntryOfCells(std::vector<std::string> &&cells, std::int64_t line = 0);

/// A 64-bit digest of bytes that come in pieces (FNV-1a): the seed a word list's wrong answers are
/// chosen with, so that the same file always makes the same lesson.
class TByteDigest final
{
public:
    /// Takes the next bytes.
    void Feed(std::string_view bytes) noexcept;
    std::uint64_t Value() const noexcept { return m_value; }

private:
    std::uint64_t m_value = 0xcbf29ce484222325ULL;
};

/// A source that hands on another's bytes and digests them as they pass: its Seed after the
/// last piece is the seed of the file's bytes. Rewind starts the digest again.
class TSeedingSource final : public TByteSource
{
public:
    explicit TSeedingSource(TByteSource &source) noexcept
        : m_source(source)
    {}
    std::string_view Next() override;
    void Rewind() override;
    void Finish() override { m_source.Finish(); }
    std::uint64_t Seed() const noexcept { return m_digest.Value(); }

private:
    TByteSource &m_source;
    TByteDigest m_digest;
};

/// Hands the questions of a word list to sink in the order of its entries (see MakeQuestions),
/// each through AddQuestion at its entry's line; an entry for which the list holds no wrong
/// answer is named (TImportIssue::NoWrongAnswer) and left out.
void AddWordQuestions(TImportSink &sink, std::span<const TWordEntry> entries, const TWordListOptions &options,
                      std::uint64_t seed);

/// Reads a CSV or TSV word list (a spreadsheet's export, Anki's text export, Quizlet's export):
/// every entry is held, then the questions go to sink as AddWordQuestions makes them, seeded by
/// the file's bytes. Encodings as ReadImportLines reads them.
/// @throws what the source throws.
TImportFacts ReadCsvWordList(TByteSource &source, TImportSink &sink, const TWordListOptions &options,
                             bool windows1251 = false);

/// Whether the files of a format are word lists, whose questions TWordListOptions shape.
bool IsWordList(TQuestionFormat format) noexcept;

/// The entries of a word list and the seed of its bytes.
struct TWordList
{
    std::vector<TWordEntry> Entries;
    std::uint64_t Seed = 0;
    TImportFacts Facts;
};

/// Reads the entries of a word list of format (see IsWordList), whose problems go to sink, as
/// ReadImport would read them before it makes them questions.
/// @throws what the source throws.
TWordList ReadWordList(TByteSource &source, TQuestionFormat format, TImportSink &sink);

/// Whether a line is one of the header lines Anki starts its text export with ("#separator:",
/// "#html:", "#columns:", "#tags column:" and the like).
bool IsAnkiHeaderLine(std::string_view line);

/// Reads the entries of a CSV or TSV word list alone, each to entry as it is read; the problems
/// of its rows go to sink.
/// @throws what the source throws.
TImportFacts ReadCsvEntries(TByteSource &source, const std::function<void(TWordEntry &&)> &entry, TImportSink &sink,
                            bool windows1251 = false);

} // namespace quenlark
