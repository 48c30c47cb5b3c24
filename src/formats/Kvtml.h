// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/ImportText.h"
#include "formats/WordList.h"

#include <cstddef>
#include <functional>
#include <string_view>

namespace quenlark {

/// Whether the start of a file shows a KVTML document: after an optional byte order mark and
/// white space, markup with a "<kvtml" element within the first kKvtmlPrefix bytes.
bool LooksLikeKvtml(std::string_view prefix) noexcept;

/// How many bytes of a file LooksLikeKvtml needs to see.
inline constexpr std::size_t kKvtmlPrefix = 4096;

/// The most bytes of one text of an entry that are kept; the rest is passed over.
inline constexpr std::size_t kMaxKvtmlText = std::size_t {64} << 10;

/// Reads the entries of a KVTML word list (KDE's KWordQuiz and Parley) with libxml2's streaming
/// reader, never fetching anything from the network nor expanding an entity of a document type
/// (its reference stays as written, named). KVTML 2: the first identifier's text is the prompt,
/// the second's the answer, and the answer's own multiple-choice choices come first; a
/// one-language list asks by each entry's comment (an entry without one is named); an entry's
/// kind is the word type that lists it; entries marked inactive are left out and counted. KVTML 1:
/// each "e" asks its "o" and answers its first "t". An entry without a prompt or an answer is
/// named; so is a fault of the XML, after which nothing more is read.
/// @throws what the source throws.
TImportFacts ReadKvtmlEntries(TByteSource &source, const std::function<void(TWordEntry &&)> &entry, TImportSink &sink);

/// ReadKvtmlEntries into a list, seeded by the file's bytes.
/// @throws what the source throws.
TWordList ReadKvtmlList(TByteSource &source, TImportSink &sink);

/// ReadKvtmlEntries, then the questions made of the entries (AddWordQuestions) go to sink, seeded
/// by the file's bytes.
/// @throws what the source throws.
TImportFacts ReadKvtml(TByteSource &source, TImportSink &sink, const TWordListOptions &options);

} // namespace quenlark
