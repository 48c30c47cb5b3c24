// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/QuestionListModel.h"

#include "ui/TextCodec.h"

#include <QPixmap>

#include <algorithm>
#include <utility>

namespace quenlark {

namespace {

/// The first words of a question that its row shows, in characters.
constexpr int kTitleLength = 40;

// The four-iterator std::equal also compares the lengths, so a list that only gained or lost an
// entry counts as different.
bool SameProblems(const std::vector<TLessonProblem> &a, const std::vector<TLessonProblem> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const TLessonProblem &x, const TLessonProblem &y) {
        return x.Kind == y.Kind && x.Line == y.Line && x.Count == y.Count;
    });
}

} // namespace

TQuestionListModel::TQuestionListModel(QIcon faultIcon, QObject *parent)
    : QAbstractListModel(parent)
    , m_faultIcon(std::move(faultIcon))
{
    // Rows without a problem keep the mark's room, so that every row is as high and its number
    // as far in as the others, and the mark is drawn whole.
    QPixmap blank(64, 64);
    // A new QPixmap holds undefined pixels until it is filled.
    blank.fill(Qt::transparent);
    m_blankIcon = QIcon(blank);
}

int TQuestionListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a row has no children, so a valid parent gives 0.
    return parent.isValid() ? 0 : static_cast<int>(m_document.Count());
}

QVariant TQuestionListModel::data(const QModelIndex &index, int role) const
{
    // Also turns away a row past the end, so the vectors below are indexed within their bounds.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const auto row = static_cast<std::size_t>(index.row());
    // An answer too wide for its row marks the question just as a problem does.
    const bool faulty = judged(index.row()) && (!m_problems[row].empty() || !m_wide[row].empty());
    switch (role) {
    case Qt::DisplayRole: {
        // The model keeps UTF-8 whatever the file's encoding; a "/" starts a new line on screen.
        QString words = DecodeLessonText(m_document.Question(row).Text.Question, TextEncoding::Utf8)
                            .replace(u'/', u' ')
                            .simplified();
        // A text of exactly 40 characters stays whole; one of 41 becomes its first 39 and the
        // ellipsis.
        if (words.size() > kTitleLength)
            words = words.left(kTitleLength - 1) + u'…';
        // Numbers padded to the widest with figure spaces, as wide as a digit, so that they align.
        const qsizetype digits = QString::number(rowCount()).size();
        // With 120 questions, number 7 gets two figure spaces in front. The words go in last, so
        // that a "%1" typed in a question is not taken for a place to fill.
        return QStringLiteral("%1. %2")
            .arg(QString::number(index.row() + 1).rightJustified(digits, QChar(0x2007)))
            .arg(words);
    }
    case Qt::DecorationRole: return faulty ? m_faultIcon : m_blankIcon;
    case Qt::AccessibleDescriptionRole: return faulty ? QString::fromUtf8("есть ошибки") : QString();
    default: return {};
    }
}

// Only stores the test. Results already in m_wide stay as they are until their questions are
// judged again.
void TQuestionListModel::setAnswerFits(std::function<bool(std::string_view)> fits)
{
    m_answerFits = std::move(fits);
}

// Stores the new results and emits nothing: the callers signal. m_problems and m_wide must already
// have an entry at index.
bool TQuestionListModel::Judge(std::size_t index)
{
    std::vector<TLessonProblem> problems = m_document.QuestionProblems(index);
    std::vector<int> wide;
    // Without a test no answer counts as too wide.
    if (m_answerFits) {
        const TLessonQuestion &text = m_document.Question(index).Text;
        for (std::size_t k = 0; k < text.Answers.size(); ++k) {
            if (!m_answerFits(AnswerFieldText(text.Answers[k])))
                wide.push_back(static_cast<int>(k + 1));
        }
    }
    // Compared before the moves below, which overwrite the old results.
    const bool changed = !SameProblems(problems, m_problems[index]) || wide != m_wide[index];
    m_problems[index] = std::move(problems);
    m_wide[index] = std::move(wide);
    return changed;
}

// The row's problems stay stored in m_problems and m_wide; only judged() answers differently. So
// nothing is judged again here, but the row that was exempt and the one that now is both need
// redrawing. Going from 4 to -1 announces row 4 alone.
void TQuestionListModel::setUnjudged(int row)
{
    if (row == m_unjudged)
        return;
    const int before = m_unjudged;
    m_unjudged = row;
    for (const int changed : {before, row}) {
        if (changed >= 0 && changed < rowCount())
            emit dataChanged(index(changed), index(changed));
    }
    emit problemsChanged();
}

void TQuestionListModel::setDocument(TLessonDocument document)
{
    beginResetModel();
    m_unjudged = -1;
    m_document = std::move(document);
    // Cleared before resizing, so that no result of the former lesson is left in an entry.
    m_problems.clear();
    m_problems.resize(m_document.Count());
    m_wide.clear();
    m_wide.resize(m_document.Count());
    for (std::size_t index = 0; index < m_problems.size(); ++index)
        Judge(index);
    endResetModel();
    emit problemsChanged();
}

bool TQuestionListModel::setQuestionText(std::size_t index, std::string_view text)
{
    // A copy, since the edit changes the question in place and QuestionEdited compares the two.
    const TEditorQuestion before = m_document.Question(index);
    m_document.SetQuestionText(index, text);
    return QuestionEdited(index, before);
}

bool TQuestionListModel::setAnswerText(std::size_t index, int slot, std::string_view fieldText)
{
    const TEditorQuestion before = m_document.Question(index);
    m_document.SetAnswerText(index, slot, fieldText);
    return QuestionEdited(index, before);
}

bool TQuestionListModel::setRightAnswer(std::size_t index, int slot)
{
    const TEditorQuestion before = m_document.Question(index);
    m_document.SetRightAnswer(index, slot);
    return QuestionEdited(index, before);
}

bool TQuestionListModel::replaceQuestion(std::size_t index, TEditorQuestion question)
{
    const TEditorQuestion before = m_document.Question(index);
    m_document.Replace(index, std::move(question));
    return QuestionEdited(index, before);
}

// The document and both result vectors grow at the same row between the begin and end calls, so a
// view that asks for data on endInsertRows finds them in step. The new entries are empty until
// CheckAll judges them.
void TQuestionListModel::insertQuestion(std::size_t index, TEditorQuestion question)
{
    const int row = static_cast<int>(index);
    beginInsertRows({}, row, row);
    m_document.Insert(index, std::move(question));
    m_problems.insert(m_problems.begin() + row, {});
    m_wide.insert(m_wide.begin() + row, {});
    endInsertRows();
    CheckAll();
}

TEditorQuestion TQuestionListModel::removeQuestion(std::size_t index)
{
    const int row = static_cast<int>(index);
    beginRemoveRows({}, row, row);
    TEditorQuestion removed = m_document.Remove(index);
    m_problems.erase(m_problems.begin() + row);
    m_wide.erase(m_wide.begin() + row);
    endRemoveRows();
    CheckAll();
    return removed;
}

// Here to is the question's index after the move, while Qt wants the row to insert before. Moving
// 1 to 3 passes 4; moving 3 to 1 passes 1. Equal indices return early because beginMoveRows
// refuses a move to the same place.
void TQuestionListModel::moveQuestion(std::size_t from, std::size_t to)
{
    if (from == to)
        return;
    const int source = static_cast<int>(from);
    // The row goes before the destination row as it is before the move.
    const int destination = static_cast<int>(to > from ? to + 1 : to);
    beginMoveRows({}, source, source, {}, destination);
    m_document.Move(from, to);
    endMoveRows();
    CheckAll();
}

bool TQuestionListModel::QuestionEdited(std::size_t index, const TEditorQuestion &before)
{
    if (m_document.Question(index) == before)
        return false;
    // Only this question's texts changed: the others keep their places and their problems,
    // which matters in a lesson of thousands of questions.
    const bool sameProblems = !Judge(index);
    // The parameter hides the index() method, hence this->.
    const QModelIndex row = this->index(static_cast<int>(index));
    emit dataChanged(row, row);
    if (!sameProblems)
        emit problemsChanged();
    return true;
}

// The exempt row is dropped first, since its number may now belong to another question. An empty
// lesson has no first and last row to announce, but problemsChanged is still emitted, so that
// listeners can clear their lists.
void TQuestionListModel::CheckAll()
{
    m_unjudged = -1;
    m_problems.resize(m_document.Count());
    m_wide.resize(m_document.Count());
    for (std::size_t index = 0; index < m_problems.size(); ++index)
        Judge(index);
    // Every row's number and icon may be another.
    if (!m_problems.empty())
        emit dataChanged(index(0), index(static_cast<int>(m_problems.size()) - 1));
    emit problemsChanged();
}

} // namespace quenlark
