// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/LessonDocument.h"

#include <QMainWindow>

#include <array>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;
class QUndoCommand;
class QUndoStack;

namespace quenlark {

class TForm1;

/// The lesson editor: a list of the questions beside a form for the one chosen, and the list of
/// the lesson's problems. It shows the lesson model and sends it every edit as an undoable
/// command; the model reads, checks and writes the lesson.
class TLessonEditor final : public QMainWindow
{
    Q_OBJECT

public:
    /// An editor on a new lesson with one empty question. The trainer's window gets the saved
    /// lesson to reload and the lesson to try.
    explicit TLessonEditor(TForm1 &trainer);
    ~TLessonEditor() override;

    /// Opens a file in place of the lesson shown, once unsaved changes are saved or given up.
    /// @return whether the file was opened.
    bool openFile(const QString &path);

    const TLessonDocument &document() const { return m_document; }
    /// The lesson file that Save writes; empty for a lesson not saved yet.
    const QString &filePath() const { return m_path; }

    /// Makes the question at index the one the form shows.
    void selectQuestion(int index);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class TEditorCommand;

    void BuildWindow();
    void BuildActions();
    void NewLesson();
    void OpenClick();
    bool OpenFile(const QString &path);
    bool Save();
    bool SaveAs();
    bool WriteTo(const QString &path);
    void TryLesson();
    void AddQuestion();
    void DeleteQuestion();
    void MoveQuestion(int by);
    void MarkRight(int slot);
    void QuestionEdited();
    void AnswerEdited(int slot);
    bool MayDiscard();
    void Load(TLessonDocument document, const QString &path);
    void Push(QUndoCommand *command);

    /// After a change of the model: the list, the problems and the form show it again.
    void DocumentChanged(int select);
    /// After an edit of one question's texts: its row, the problems and the form.
    void QuestionChanged(int index);
    void ShowListRow(int row);
    void ShowProblems();
    void ShowQuestion();
    void ShowTitle();
    QString LessonName() const;
    bool AskYesNo(const QString &name, const QString &text, const QString &yes);

    TForm1 &m_trainer;
    TLessonDocument m_document;
    QString m_path;
    /// The problems of each question, as the lists show them.
    std::vector<std::vector<TLessonProblem>> m_problems;
    QUndoStack *m_undo = nullptr;
    int m_current = -1;
    /// True while the form is filled from the model: the fields' change signals are no edits.
    bool m_showing = false;

    QListWidget *m_questionList = nullptr;
    QPlainTextEdit *m_questionEdit = nullptr;
    QLabel *m_questionLength = nullptr;
    std::array<QLineEdit *, 5> m_answerEdits {};
    std::array<QRadioButton *, 5> m_rightAnswers {};
    std::array<QLabel *, 5> m_answerLengths {};
    QListWidget *m_problemList = nullptr;
    QWidget *m_form = nullptr;
    QList<QAction *> m_shortcutActions;
};

} // namespace quenlark
