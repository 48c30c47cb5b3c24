// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/QuestionRows.h"

#include <string>
#include <utility>

namespace quenlark {

namespace {

// Turns tab-separated spreadsheet text into lesson questions in two stages. Cells scans the text
// once, character by character, and gathers trimmed cells into rows; QuestionsFromRows then maps
// the cells of a row by position onto a new question. The scanner keeps its state in a few locals
// shared by its loop and two lambdas, one closing a cell and one closing a row.
bool IsBlank(char c) noexcept
{
    return c == ' ' || c == '\t';
}

std::string Trimmed(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

/// Splits the text into rows of cells, honouring quoted cells that hold tabs or line breaks.
std::vector<std::vector<std::string>> Cells(std::string_view text)
{
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string cell;
    bool quoted = false;
    // Stays true through leading blanks, so a quote after spaces still opens a quoted cell, while
    // one after other text is an ordinary character.
    bool atCellStart = true;
    const auto endCell = [&] {
        row.push_back(quoted ? std::move(cell) : Trimmed(cell));
        cell.clear();
        quoted = false;
        atCellStart = true;
    };
    const auto endRow = [&] {
        // No tab follows a row's last cell, so it is closed here; a row thus holds at least one
        // cell, which lets QuestionsFromRows read cells[0] unchecked.
        endCell();
        bool empty = true;
        for (const std::string &c : row)
            empty = empty && c.empty();
        if (!empty)
            rows.push_back(std::move(row));
        row.clear();
    };
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (atCellStart && c == '"') {
            // A quoted cell runs to the quote that no second quote follows.
            quoted = true;
            atCellStart = false;
            std::string inside;
            for (++at; at < text.size(); ++at) {
                if (text[at] == '"') {
                    // For example, "say ""hi""" gives say "hi": each pair adds one quote, and the
                    // last quote closes the cell.
                    if (at + 1 < text.size() && text[at + 1] == '"') {
                        inside += '"';
                        ++at;
                        continue;
                    }
                    break;
                }
                if (text[at] == '\r' || text[at] == '\n') {
                    if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n')
                        ++at;
                    inside += ' ';
                    continue;
                }
                inside += text[at];
            }
            cell = Trimmed(inside);
            continue;
        }
        if (c == '\t') {
            endCell();
            continue;
        }
        if (c == '\r' || c == '\n') {
            if (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n')
                ++at;
            endRow();
            continue;
        }
        // Text between a closing quote and the next tab or line break is dropped: "a"b gives a.
        if (!quoted) {
            atCellStart = atCellStart && IsBlank(c);
            cell += c;
        }
    }
    // Closes a last row that has no line break after it; after a final line break this row is a
    // single empty cell and is dropped.
    endRow();
    return rows;
}

} // namespace

TQuestionRows QuestionsFromRows(std::string_view text)
{
    TQuestionRows result;
    for (std::vector<std::string> &cells : Cells(text)) {
        TEditorQuestion question = NewQuestion();
        question.Text.Question = std::move(cells[0]);
        for (std::size_t k = 1; k < cells.size() && k <= 5; ++k) {
            if (cells[k].empty())
                continue;
            // Cell k fills slot k - 1, and the "@" marks the right answer: cells Q, A, empty, B
            // set slot 0 to "@A" and slot 2 to "B", and leave slot 1 as NewQuestion made it.
            question.Text.Answers[k - 1] = (k == 1 ? "@" : "") + cells[k];
        }
        if (cells.size() > 6)
            result.LongRows.push_back(static_cast<std::int64_t>(result.Questions.size() + 1));
        result.Questions.push_back(std::move(question));
    }
    return result;
}

} // namespace quenlark
