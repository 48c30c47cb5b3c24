// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/ImportText.h"
#include "formats/WordList.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace quenlark {

/// How much of an Anki package is ever unpacked.
struct TAnkiLimits
{
    /// Files of the zip; a package with more is refused before anything is unpacked.
    std::int64_t MaxFiles = 100000;
    /// Bytes of the unpacked collection (the SQLite file); a larger one is refused, a zip bomb
    /// among them.
    std::int64_t MaxCollection = std::int64_t {1} << 30;
};

/// Whether the start of a file shows an Anki package: a zip whose first file is its collection.
bool LooksLikeAnkiPackage(std::string_view prefix) noexcept;

/// Reads the notes of an Anki package (.apkg, .colpkg): the zip (libzip) is copied into a
/// private temporary folder, its collection unpacked there (the newer collection.anki21b through
/// zstd, else collection.anki21 or collection.anki2) and opened read-only; the folder is removed
/// at the end. Each note of a note type with two fields or more becomes an entry, its first field
/// the prompt and its second the answer, HTML read as HtmlText reads it, each sound and image
/// left out and named. Cloze notes, notes of one field and notes without a note type are named
/// and left out. A problem's line is the note's number in the order the notes were made, and
/// the facts' LineCount the number of notes.
/// @throws Error PackageDamaged, PackageTooLarge, PackageTooManyFiles, PackageNoCollection;
///         InOutError when the temporary folder cannot be used; what the source throws.
TImportFacts ReadAnkiEntries(TByteSource &source, const std::function<void(TWordEntry &&)> &entry, TImportSink &sink,
                             const TAnkiLimits &limits = {});

/// ReadAnkiEntries into a list, seeded by the package's bytes.
/// @throws as ReadAnkiEntries.
TWordList ReadAnkiList(TByteSource &source, TImportSink &sink, const TAnkiLimits &limits = {});

/// ReadAnkiEntries, then the questions made of the entries (AddWordQuestions) go to sink, seeded
/// by the package's bytes.
/// @throws as ReadAnkiEntries.
TImportFacts ReadAnkiPackage(TByteSource &source, TImportSink &sink, const TWordListOptions &options,
                             const TAnkiLimits &limits = {});

} // namespace quenlark
