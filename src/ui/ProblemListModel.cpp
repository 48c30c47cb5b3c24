// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ProblemListModel.h"

#include "ui/EditorProblems.h"
#include "ui/QuestionListModel.h"

#include <algorithm>
#include <iterator>

namespace quenlark {

// Flattens the problems of all questions into one list of rows and keeps it in step with the
// question model. It stores no problems, only m_start: entry q is the first row of question q, and
// one more entry at the end holds the total, so rows of 2, 0 and 3 give {0, 2, 2, 5}. Texts are
// fetched from the question model when a view asks. The question model's signals arrive after it
// has changed, so the handlers take old row counts from m_start and new ones from RowsOf, and
// announce the difference to the views.
TProblemListModel::TProblemListModel(const TQuestionListModel &questions, QObject *parent)
    : QAbstractListModel(parent)
    , m_questions(questions)
{
    // The reset is opened before the questions change and closed only after Rebuild, so no view
    // reads rows counted for the old questions.
    connect(&questions, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(&questions, &QAbstractItemModel::modelReset, this, [this] {
        Rebuild();
        endResetModel();
    });
    connect(&questions, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { QuestionsInserted(first, last); });
    connect(&questions, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex &, int first, int last) { QuestionsRemoved(first, last); });
    // Qt gives the destination as the row the block was put before, counted before the move.
    // Question 1 moved to destination 4 ends at 3, so questions 1 to 3 are affected, hence the
    // minus one.
    connect(&questions, &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex &, int first, int last, const QModelIndex &, int destination) {
                // The rows between the old place and the new one change places among themselves.
                if (destination > last)
                    QuestionsMoved(first, destination - 1);
                else
                    QuestionsMoved(destination, last);
            });
    connect(&questions, &TQuestionListModel::questionProblemsChanged, this, &TProblemListModel::QuestionChanged);
    Rebuild();
}

int TProblemListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a valid parent has no children. back() is sound because Rebuild leaves
    // at least the one zero, even without questions.
    return parent.isValid() ? 0 : m_start.back();
}

QVariant TProblemListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // The check above has to come first: for a row at or past the total, QuestionOf would give the
    // closing entry, which is no question.
    const std::size_t question = QuestionOf(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: {
        // A question's rows are its problems, then its wide answers. With 2 problems, place 3
        // within the question is wide answer 1.
        const auto within = static_cast<std::size_t>(index.row() - m_start[question]);
        const std::vector<TLessonProblem> &problems = m_questions.problems()[question];
        if (within < problems.size())
            return EditorProblemText(problems[within]);
        return WideAnswerText(static_cast<std::int64_t>(question + 1),
                              m_questions.wideAnswers()[question][within - problems.size()]);
    }
    case QuestionRole: return static_cast<int>(question);
    default: return {};
    }
}

int TProblemListModel::RowsOf(int question) const
{
    // A question not judged yet takes no rows; they appear through QuestionChanged once its
    // problems are reported.
    if (!m_questions.judged(question))
        return 0;
    const auto index = static_cast<std::size_t>(question);
    return static_cast<int>(m_questions.problems()[index].size() + m_questions.wideAnswers()[index].size());
}

std::size_t TProblemListModel::QuestionOf(int row) const
{
    // The last question that starts at or before the row: questions without problems start where
    // the next one does.
    const auto after = std::upper_bound(m_start.begin(), m_start.end(), row);
    return static_cast<std::size_t>(std::distance(m_start.begin(), after) - 1);
}

void TProblemListModel::Rebuild()
{
    // A single zero is the right table for no questions, and the start from which Restart adds up
    // the others.
    m_start.assign(1, 0);
    m_start.reserve(static_cast<std::size_t>(m_questions.rowCount()) + 1);
    Restart(0);
}

// Recounts the starts from question first on. Each is the sum of those before it, so the entries
// up to first must already be right.
void TProblemListModel::Restart(std::size_t first)
{
    const auto count = static_cast<std::size_t>(m_questions.rowCount());
    m_start.resize(count + 1);
    for (std::size_t question = first; question < count; ++question)
        m_start[question + 1] = m_start[question] + RowsOf(static_cast<int>(question));
}

void TProblemListModel::QuestionsInserted(int first, int last)
{
    const auto from = static_cast<std::size_t>(first);
    std::vector<int> starts;
    int rows = 0;
    for (int question = first; question <= last; ++question) {
        // The new starts are worked out before the table changes, since they build on the old
        // start of the question now pushed down.
        starts.push_back(m_start[from] + rows);
        rows += RowsOf(question);
    }
    // Qt forbids announcing an empty range, so questions without problems change the table
    // silently.
    if (rows > 0)
        beginInsertRows({}, m_start[from], m_start[from] + rows - 1);
    // The later starts, the total included, move down before the new ones go in. With {0, 2, 5}, a
    // question of 3 rows inserted at 1 gives {0, 5, 8}, then {0, 2, 5, 8}.
    for (auto start = m_start.begin() + first; start != m_start.end(); ++start)
        *start += rows;
    m_start.insert(m_start.begin() + first, starts.begin(), starts.end());
    if (rows > 0)
        endInsertRows();
    // The questions behind the new ones have new numbers, which show in their texts and in
    // QuestionRole although their rows only moved.
    NumbersChanged(static_cast<std::size_t>(last) + 1);
}

void TProblemListModel::QuestionsRemoved(int first, int last)
{
    const auto from = static_cast<std::size_t>(first);
    // Counted from the table, as the question model no longer has these questions.
    const int rows = m_start[static_cast<std::size_t>(last) + 1] - m_start[from];
    if (rows > 0)
        beginRemoveRows({}, m_start[from], m_start[from] + rows - 1);
    // The entry after last stays and becomes the start at first once the removed rows are taken
    // off: {0, 2, 5, 8} without question 1 gives {0, 5, 8}, then {0, 2, 5}.
    m_start.erase(m_start.begin() + first, m_start.begin() + last + 1);
    for (auto start = m_start.begin() + first; start != m_start.end(); ++start)
        *start -= rows;
    if (rows > 0)
        endRemoveRows();
    NumbersChanged(from);
}

void TProblemListModel::QuestionsMoved(int first, int last)
{
    // The questions from first to last hold the same problems among them as before, in another
    // order: their rows stay, with other texts.
    for (int question = first; question <= last; ++question) {
        const auto index = static_cast<std::size_t>(question);
        m_start[index + 1] = m_start[index] + RowsOf(question);
    }
    // The outer bounds are the same as before the move, since the sum between them has not
    // changed; only the starts inside differ.
    const int begin = m_start[static_cast<std::size_t>(first)];
    const int end = m_start[static_cast<std::size_t>(last) + 1];
    if (begin < end)
        emit dataChanged(index(begin), index(end - 1));
}

// Rows are added or removed at the end of the question's block, and those it had before and still
// has are reported as changed. Going from 3 rows to 1 at start 4 removes rows 5 and 6 and
// refreshes row 4.
void TProblemListModel::QuestionChanged(int question)
{
    const auto index = static_cast<std::size_t>(question);
    const int start = m_start[index];
    const int before = m_start[index + 1] - start;
    const int now = RowsOf(question);
    const int added = now - before;
    if (added > 0)
        beginInsertRows({}, start + before, start + now - 1);
    else if (added < 0)
        beginRemoveRows({}, start + now, start + before - 1);
    // Starts with the entry after the question: its own start stays, while all later ones and the
    // total shift. This has to happen between the begin and end calls, because rowCount reads the
    // total.
    for (auto next = m_start.begin() + question + 1; next != m_start.end(); ++next)
        *next += added;
    if (added > 0)
        endInsertRows();
    else if (added < 0)
        endRemoveRows();
    if (std::min(before, now) > 0)
        emit dataChanged(this->index(start), this->index(start + std::min(before, now) - 1));
}

void TProblemListModel::NumbersChanged(std::size_t first)
{
    // Does nothing when no rows follow, as after a change at the end of the list or when the later
    // questions have no problems.
    if (first < m_start.size() && m_start[first] < m_start.back())
        emit dataChanged(index(m_start[first]), index(m_start.back() - 1));
}

} // namespace quenlark
