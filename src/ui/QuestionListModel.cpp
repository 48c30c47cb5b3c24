// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/QuestionListModel.h"

#include "runtime/Runs.h"
#include "ui/TextCodec.h"

#include <QPixmap>

#include <algorithm>
#include <utility>

namespace quenlark {

namespace {

/// The first words of a question that its row shows, in characters.
constexpr int kTitleLength = 40;

/// A lesson of this many questions is measured in several threads, by so many at most.
constexpr std::size_t kMeasuredInThreadsFrom = 2000;
constexpr std::size_t kMeasuringThreads = 4;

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
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const auto row = static_cast<std::size_t>(index.row());
    const bool faulty = judged(index.row()) && (!m_problems[row].empty() || !m_wide[row].empty());
    switch (role) {
    case Qt::DisplayRole: {
        // The model keeps UTF-8 whatever the file's encoding; a "/" starts a new line on screen.
        QString words = DecodeLessonText(m_document.Question(row).Text.Question, TextEncoding::Utf8)
                            .replace(u'/', u' ')
                            .simplified();
        if (words.size() > kTitleLength)
            words = words.left(kTitleLength - 1) + u'…';
        // Numbers padded to the widest with figure spaces, as wide as a digit, so that they align.
        const qsizetype digits = QString::number(rowCount()).size();
        return QStringLiteral("%1. %2")
            .arg(QString::number(index.row() + 1).rightJustified(digits, QChar(0x2007)))
            .arg(words);
    }
    case Qt::DecorationRole: return faulty ? m_faultIcon : m_blankIcon;
    case Qt::AccessibleDescriptionRole: return faulty ? tr("есть ошибки") : QString();
    default: return {};
    }
}

void TQuestionListModel::setAnswerFits(std::function<bool(std::string_view)> fits)
{
    m_answerFits = std::move(fits);
    m_makeAnswerFits = nullptr;
}

void TQuestionListModel::setAnswerFitsMaker(std::function<std::function<bool(std::string_view)>()> make)
{
    m_answerFits = make();
    m_makeAnswerFits = std::move(make);
}

std::vector<int> TQuestionListModel::WideAnswers(std::size_t index, const std::function<bool(std::string_view)> &fits,
                                                 const TEditorQuestion *before) const
{
    std::vector<int> wide;
    if (fits) {
        const TLessonQuestion &text = m_document.Question(index).Text;
        const std::vector<int> &wasWide = m_wide[index];
        for (std::size_t k = 0; k < text.Answers.size(); ++k) {
            const int slot = static_cast<int>(k + 1);
            const std::string_view answer = AnswerFieldText(text.Answers[k]);
            // An answer is measured when its text is new: measuring is most of what judging costs.
            const bool fitting = before != nullptr && AnswerFieldText(before->Text.Answers[k]) == answer
                                     ? std::find(wasWide.begin(), wasWide.end(), slot) == wasWide.end()
                                     : fits(answer);
            if (!fitting)
                wide.push_back(slot);
        }
    }
    return wide;
}

bool TQuestionListModel::Judge(std::size_t index, const TEditorQuestion *before)
{
    std::vector<TLessonProblem> problems = m_document.QuestionProblems(index);
    std::vector<int> wide = WideAnswers(index, m_answerFits, before);
    const bool changed = !SameProblems(problems, m_problems[index]) || wide != m_wide[index];
    m_problems[index] = std::move(problems);
    m_wide[index] = std::move(wide);
    return changed;
}

void TQuestionListModel::setUnjudged(int row)
{
    if (row == m_unjudged)
        return;
    const int before = m_unjudged;
    m_unjudged = row;
    for (const int changed : {before, row}) {
        if (changed >= 0 && changed < rowCount()) {
            emit dataChanged(index(changed), index(changed));
            emit questionProblemsChanged(changed);
        }
    }
    emit problemsChanged();
}

void TQuestionListModel::setDocument(TLessonDocument document)
{
    beginResetModel();
    m_unjudged = -1;
    m_document = std::move(document);
    m_problems.clear();
    m_problems.resize(m_document.Count());
    m_wide.clear();
    m_wide.resize(m_document.Count());
    JudgeAll();
    endResetModel();
    emit problemsChanged();
}

void TQuestionListModel::becomeWritten(bool toUtf8)
{
    beginResetModel();
    m_unjudged = -1;
    if (toUtf8) {
        m_document.ConvertToUtf8();
        // Every character has its byte now; the other problems stay as they were.
        for (std::vector<TLessonProblem> &problems : m_problems)
            std::erase_if(problems,
                          [](const TLessonProblem &problem) { return problem.Kind == TProblemKind::NotInEncoding; });
    }
    for (const auto &[index, before] : m_document.CutForWrite())
        Judge(index, &before);
    endResetModel();
    emit problemsChanged();
}

void TQuestionListModel::JudgeAll()
{
    const std::size_t count = m_wide.size();
    const bool large = count >= kMeasuredInThreadsFrom;
    const std::size_t measuring = large && m_makeAnswerFits ? RunsFor(kMeasuringThreads) : 1;
    const auto check = [this] {
        for (std::size_t index = 0; index < m_problems.size(); ++index)
            m_problems[index] = m_document.QuestionProblems(index);
    };
    // Each measuring run takes a run of questions with a measure of its own, the first one this
    // thread's.
    const auto measure = [this, count, measuring](std::size_t run) {
        const std::function<bool(std::string_view)> fits = run == 0 ? m_answerFits : m_makeAnswerFits();
        for (std::size_t index = count * run / measuring; index < count * (run + 1) / measuring; ++index)
            m_wide[index] = WideAnswers(index, fits);
    };
    if (!large) {
        check();
        measure(0);
        return;
    }
    // The check of the texts is the core's and reads the lesson only: it runs beside the
    // measuring, as the last run.
    RunAtOnce(measuring + 1, [&](std::size_t run) {
        if (run == measuring)
            check();
        else
            measure(run);
    });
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

void TQuestionListModel::insertQuestion(std::size_t index, TEditorQuestion question)
{
    const int row = static_cast<int>(index);
    JudgeEvery();
    beginInsertRows({}, row, row);
    m_document.Insert(index, std::move(question));
    m_problems.insert(m_problems.begin() + row, std::vector<TLessonProblem>());
    m_wide.insert(m_wide.begin() + row, std::vector<int>());
    Judge(index);
    Renumber(index + 1, m_problems.size());
    endInsertRows();
    NumbersChanged(row);
}

TEditorQuestion TQuestionListModel::removeQuestion(std::size_t index)
{
    const int row = static_cast<int>(index);
    JudgeEvery();
    beginRemoveRows({}, row, row);
    TEditorQuestion removed = m_document.Remove(index);
    m_problems.erase(m_problems.begin() + row);
    m_wide.erase(m_wide.begin() + row);
    Renumber(index, m_problems.size());
    endRemoveRows();
    NumbersChanged(row);
    return removed;
}

void TQuestionListModel::moveQuestion(std::size_t from, std::size_t to)
{
    if (from == to)
        return;
    const int source = static_cast<int>(from);
    const int target = static_cast<int>(to);
    JudgeEvery();
    // The row goes before the destination row as it is before the move.
    const int destination = static_cast<int>(to > from ? to + 1 : to);
    beginMoveRows({}, source, source, {}, destination);
    m_document.Move(from, to);
    const auto rotate = [from, to](auto &rows) {
        const auto begin = rows.begin();
        const auto first = static_cast<std::ptrdiff_t>(std::min(from, to));
        const auto last = static_cast<std::ptrdiff_t>(std::max(from, to)) + 1;
        if (from < to)
            std::rotate(begin + first, begin + first + 1, begin + last);
        else
            std::rotate(begin + first, begin + last - 1, begin + last);
    };
    rotate(m_problems);
    rotate(m_wide);
    Renumber(std::min(from, to), std::max(from, to) + 1);
    endMoveRows();
    NumbersChanged(std::min(source, target));
}

std::vector<TLessonProblem> TQuestionListModel::changesOnWrite() const
{
    std::vector<TLessonProblem> changes;
    for (const std::vector<TLessonProblem> &question : m_problems) {
        for (const TLessonProblem &problem : question) {
            if (problem.Kind == TProblemKind::LineCut || problem.Kind == TProblemKind::ShortLastGroup)
                changes.push_back(problem);
        }
    }
    return changes;
}

bool TQuestionListModel::QuestionEdited(std::size_t index, const TEditorQuestion &before)
{
    if (m_document.Question(index) == before)
        return false;
    // Only this question's texts changed: the others keep their places and their problems,
    // which matters in a lesson of thousands of questions.
    const bool sameProblems = !Judge(index, &before);
    const QModelIndex row = this->index(static_cast<int>(index));
    emit dataChanged(row, row);
    if (!sameProblems) {
        emit questionProblemsChanged(static_cast<int>(index));
        emit problemsChanged();
    }
    return true;
}

void TQuestionListModel::Renumber(std::size_t first, std::size_t last)
{
    // A problem's line is its line in the question's group, counted from the question's first.
    for (std::size_t index = first; index < last; ++index) {
        for (TLessonProblem &problem : m_problems[index]) {
            const std::int64_t field =
                problem.Line - TLessonDocument::FirstLine(static_cast<std::size_t>(problem.Question - 1));
            problem.Question = static_cast<std::int64_t>(index) + 1;
            problem.Line = TLessonDocument::FirstLine(index) + field;
        }
    }
}

void TQuestionListModel::JudgeEvery()
{
    if (m_unjudged < 0)
        return;
    const int row = m_unjudged;
    m_unjudged = -1;
    emit dataChanged(index(row), index(row));
    emit questionProblemsChanged(row);
}

void TQuestionListModel::NumbersChanged(int first)
{
    // Every row's number from the first changed on may be another, and every row's when the
    // numbers got another width.
    const int count = rowCount();
    if (count > 0) {
        const auto width = [](int n) { return QString::number(n).size(); };
        const bool widthChanged = width(count) != width(count - 1) || width(count) != width(count + 1);
        const int from = widthChanged ? 0 : std::clamp(first, 0, count - 1);
        emit dataChanged(index(from), index(count - 1));
    }
    emit problemsChanged();
}

} // namespace quenlark
