// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/LessonDocument.h"
#include "formats/WordList.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace quenlark {

/// Questions made of rows copied from a spreadsheet, and the rows that had more cells than a
/// question has room for.
struct TQuestionRows
{
    std::vector<TEditorQuestion> Questions;
    /// The rows, counted from 1, whose cells past the sixth were left out.
    std::vector<std::int64_t> LongRows;
};

/// Reads tab-separated rows (UTF-8) as a spreadsheet copies them: a row a question, its cells
/// the question, the right answer and up to four wrong answers (EntryOfCells). A row of two cells,
/// a word and its translation, becomes a question as a word list's entry does (MakeQuestions as
/// options say, with the other such rows' answers wrong, seeded by the text). A row ends at LF, CR LF or CR;
/// empty rows are passed over. A cell in double quotes is unquoted ("" stands for one quote, and
/// a line break inside it becomes a space). Cells are trimmed; an empty answer cell is an empty
/// slot. Texts are kept as they are; a lesson cuts them to its limit when it takes them.
TQuestionRows QuestionsFromRows(std::string_view text, const TWordListOptions &options = {});

} // namespace quenlark
