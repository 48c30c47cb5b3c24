// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/LessonDocument.h"

#include <QAbstractListModel>
#include <QIcon>

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace quenlark {

/// The lesson open in the editor as a list of its questions: a row a question, shown as its
/// number and first words, with a warning icon when the check finds a problem in it. Every
/// change of the lesson goes through here, so that the views, the form and the list of problems
/// hear of it by the model's signals.
class TQuestionListModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    /// faultIcon marks the rows of questions with problems.
    TQuestionListModel(QIcon faultIcon, QObject *parent);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    const TLessonDocument &document() const { return m_document; }
    /// The problems of each question, in the lesson's order.
    const std::vector<std::vector<TLessonProblem>> &problems() const { return m_problems; }

    /// How the trainer shows an answer: whether a text (UTF-8, without its mark) fits its row.
    /// An answer that does not is named, as a problem is. Set before a lesson is shown.
    void setAnswerFits(std::function<bool(std::string_view)> fits);
    /// As setAnswerFits, with a way to make a measure for each thread: a large lesson is measured
    /// by several threads at once when it is shown, each with a measure made in it.
    void setAnswerFitsMaker(std::function<std::function<bool(std::string_view)>()> make);
    /// The answer slots, 1 to 5, of each question that will not fit the trainer's row.
    const std::vector<std::vector<int>> &wideAnswers() const { return m_wide; }

    /// A new question that the teacher has not left yet is not judged: its problems are neither
    /// marked nor listed. -1 for none. Adding, removing or moving questions judges every one;
    /// a question is measured only when its texts change, and the others keep what was found.
    void setUnjudged(int row);
    int unjudged() const noexcept { return m_unjudged; }
    /// Whether the question at row is marked and listed with its problems.
    bool judged(int row) const noexcept { return row != m_unjudged; }

    /// Shows another lesson in place of this one.
    void setDocument(TLessonDocument document);
    /// The lesson becomes what a save wrote of it (TLessonDocument::CutForWrite), in UTF-8 when
    /// toUtf8: the questions that changed are judged again, and no answer whose text stayed is
    /// measured again.
    void becomeWritten(bool toUtf8);

    // Edits of one question's texts, as TLessonDocument makes them. Each says whether the
    // question changed; only then does its row change.
    bool setQuestionText(std::size_t index, std::string_view text);
    bool setAnswerText(std::size_t index, int slot, std::string_view fieldText);
    bool setRightAnswer(std::size_t index, int slot);
    bool replaceQuestion(std::size_t index, TEditorQuestion question);

    void insertQuestion(std::size_t index, TEditorQuestion question);
    TEditorQuestion removeQuestion(std::size_t index);
    /// Moves the question at from to index to, the others closing up.
    void moveQuestion(std::size_t from, std::size_t to);

    /// What writing the lesson changes against what was read (TLessonDocument::ChangesOnWrite),
    /// from the problems found already.
    std::vector<TLessonProblem> changesOnWrite() const;

signals:
    /// The list of problems is another one: a question gained or lost one, or the questions moved.
    void problemsChanged();
    /// The problems listed of the question at row are others (or it was judged or unjudged);
    /// questions added, removed or moved are told by the rows' own signals.
    void questionProblemsChanged(int row);

private:
    /// After an edit of one question: its row, and its problems when they differ.
    bool QuestionEdited(std::size_t index, const TEditorQuestion &before);
    /// After questions were added, removed or moved: the problems of the questions from first to
    /// last get their new numbers and lines; nothing is judged again.
    void Renumber(std::size_t first, std::size_t last);
    /// Before questions are added, removed or moved: the question not judged yet is judged.
    void JudgeEvery();
    /// After questions were added, removed or moved: the rows from first on show their numbers.
    void NumbersChanged(int first);
    /// Finds the problems of the question at index again; whether they are others than before.
    /// With the question as it was before an edit, only the answers the edit changed are measured.
    bool Judge(std::size_t index, const TEditorQuestion *before = nullptr);
    /// The answer slots of the question at index that will not fit the trainer's row; with the
    /// question as it was before an edit, only the answers the edit changed are measured.
    std::vector<int> WideAnswers(std::size_t index, const std::function<bool(std::string_view)> &fits,
                                 const TEditorQuestion *before = nullptr) const;
    /// Measures the answers of every question, in threads of their own where a measure can be made
    /// for each, while the texts are checked.
    void JudgeAll();

    TLessonDocument m_document;
    std::vector<std::vector<TLessonProblem>> m_problems;
    QIcon m_faultIcon;
    QIcon m_blankIcon;
    int m_unjudged = -1;
    std::vector<std::vector<int>> m_wide;
    std::function<bool(std::string_view)> m_answerFits;
    std::function<std::function<bool(std::string_view)>()> m_makeAnswerFits;
};

} // namespace quenlark
