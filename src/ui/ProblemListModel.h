// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>

#include <cstddef>
#include <vector>

namespace quenlark {

class TQuestionListModel;

/// The problems of the lesson open in the editor, a row a problem in the lesson's order: each
/// question's problems, then its answers too wide for the trainer's row, as the teacher reads
/// them. It follows the question list's signals one question at a time, so that an edit, an
/// added or removed question or a move costs what it changes, not the whole lesson.
class TProblemListModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    /// The question of a problem's row, for the editor to show it.
    static constexpr int QuestionRole = Qt::UserRole;

    explicit TProblemListModel(const TQuestionListModel &questions, QObject *parent);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    /// The rows the question at row has in this list: none while it is not judged.
    int RowsOf(int question) const;
    /// The question whose rows hold row.
    std::size_t QuestionOf(int row) const;
    void Rebuild();
    void QuestionsInserted(int first, int last);
    void QuestionsRemoved(int first, int last);
    void QuestionsMoved(int first, int last);
    void QuestionChanged(int question);
    /// The rows from the first of question first on show other numbers.
    void NumbersChanged(std::size_t first);
    /// Counts m_start again from question first on.
    void Restart(std::size_t first);

    const TQuestionListModel &m_questions;
    /// The first row of each question, and the count of rows after the last; the rows of question
    /// k are m_start[k] to m_start[k + 1] - 1.
    std::vector<int> m_start {0};
};

} // namespace quenlark
