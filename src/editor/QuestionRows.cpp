// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/QuestionRows.h"

#include "formats/WrongAnswers.h"

#include <string>
#include <utility>

namespace quenlark {

namespace {

// Line breaks don't count as blank here, and neither does a no-break space, so such a character
// stays at the edge of a cell.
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
    bool atCellStart = true;
    const auto endCell = [&] {
        // A quoted cell was trimmed when its closing quote was read; a plain one still carries the
        // blanks around it.
        row.push_back(quoted ? std::move(cell) : Trimmed(cell));
        cell.clear();
        quoted = false;
        atCellStart = true;
    };
    const auto endRow = [&] {
        endCell();
        // A row whose cells are all empty is dropped, be it a blank line or only tabs, so row
        // numbers later count kept rows, not lines of the text.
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
            // Without a closing quote the cell takes the rest of the text, tabs included. A
            // doubled quote stands for one: "a ""b"" c" in quotes gives a "b" c.
            for (++at; at < text.size(); ++at) {
                if (text[at] == '"') {
                    if (at + 1 < text.size() && text[at + 1] == '"') {
                        inside += '"';
                        ++at;
                        continue;
                    }
                    break;
                }
                // A line break inside quotes becomes one space, CR LF counting as one break, so
                // the cell stays on one line.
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
        // Whatever follows the closing quote up to the next tab or line break is dropped. In a
        // plain cell, leading blanks keep the cell at its start, so a quote after them still opens
        // a quoted cell, while the one in 5" disk is ordinary text.
        if (!quoted) {
            atCellStart = atCellStart && IsBlank(c);
            cell += c;
        }
    }
    // Ends a last row that has no line break; after a final line break it finds one empty cell and
    // adds nothing.
    endRow();
    return rows;
}

} // namespace

TQuestionRows QuestionsFromRows(std::string_view text, const TWordListOptions &options)
{
    TQuestionRows result;
    std::vector<TWordEntry> rows;
    std::vector<TWordEntry> pairs;
    for (std::vector<std::string> &cells : Cells(text)) {
        const auto number = static_cast<std::int64_t>(rows.size() + 1);
        // Counted before the cells are moved from below. A long row is reported and still goes on
        // to become an entry.
        if (cells.size() > kGroupLines)
            result.LongRows.push_back(number);
        TWordEntry row = EntryOfCells(std::move(cells), number);
        // The same test must pick the rows in the second loop, because a question's Entry is an
        // index into pairs, not into rows.
        if (!row.OwnChoicesOnly && !row.Answer.empty())
            pairs.push_back(row);
        rows.push_back(std::move(row));
    }
    // A word and its translation become a question with wrong answers of the other such rows,
    // seeded by the text pasted.
    TByteDigest digest;
    digest.Feed(text);
    const std::vector<TWordQuestion> made = MakeQuestions(pairs, options.Direction, options.Answers, digest.Value());
    auto next = made.begin();
    std::size_t pair = 0;
    for (const TWordEntry &row : rows) {
        if (!row.OwnChoicesOnly && !row.Answer.empty()) {
            // Takes the run of questions made for this pair, which may be several or none; this
            // relies on them coming in the order of pairs. With rows pair, own choices, pair, the
            // third row is pair 1.
            for (; next != made.end() && next->Entry == pair; ++next) {
                TEditorQuestion question = NewQuestion();
                question.Text.Question = next->Question;
                for (std::size_t k = 0; k < next->Answers.size(); ++k)
                    question.Text.Answers[k] = (k == next->Right ? "@" : "") + next->Answers[k];
                result.Questions.push_back(std::move(question));
            }
            ++pair;
            continue;
        }
        // The cells as they are: the question, the right answer, the wrong ones; an empty cell
        // is an empty slot.
        TEditorQuestion question = NewQuestion();
        question.Text.Question = row.Prompt;
        if (!row.Answer.empty())
            question.Text.Answers[0] = "@" + row.Answer;
        // Slot 0 belongs to the right answer, so choices start at slot 1. Choices x, empty, z fill
        // slots 1 and 3 and leave slot 2 as the "#" of NewQuestion, without closing up.
        for (std::size_t k = 0; k < row.Choices.size(); ++k) {
            if (!row.Choices[k].empty())
                question.Text.Answers[k + 1] = row.Choices[k];
        }
        result.Questions.push_back(std::move(question));
    }
    return result;
}

} // namespace quenlark
