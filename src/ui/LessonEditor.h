// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/EditedFile.h"
#include "editor/LessonDocument.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class QListView;
class QUndoCommand;
class QUndoStack;

namespace quenlark {

class TEditorActions;
class TQuestionForm;
class TQuestionListModel;

/// The lesson editor: a list of the questions beside a form for the one chosen, and the list of
/// the lesson's problems. The window keeps the menus and asks the teacher; the file it reads and
/// saves decides what to ask (TEditedFile). It sends every edit of the form to the lesson's model
/// as an undoable command, and its views follow the model. It tells the trainer by its signals.
class TLessonEditor final : public QMainWindow
{
    Q_OBJECT

public:
    /// An editor on a new lesson with one empty question, a window of its own over parent.
    /// lessonRunning says whether a lesson runs in the trainer, which is then not to try another.
    TLessonEditor(QWidget *parent, std::function<bool()> lessonRunning);
    ~TLessonEditor() override;

    /// Opens a file in place of the lesson shown, once unsaved changes are saved or given up.
    /// @return whether the file was opened.
    bool openFile(const QString &path);

    const TLessonDocument &document() const;
    /// The lesson file that Save writes; empty for a lesson not saved yet.
    QString filePath() const;

    /// Makes the question at index the one the form shows.
    void selectQuestion(int index);

signals:
    /// A lesson file was saved at path.
    void lessonSaved(const QString &path);
    /// The lesson saved at path is to be tried in the trainer, every question once in order.
    void tryLessonRequested(const QString &path);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildWindow();
    void ConnectActions();
    void NewLesson();
    void OpenClick();
    bool OpenFile(const QString &path);
    bool Save();
    bool SaveAs();
    /// Names the lesson's problems before a file name is asked for; whether to save all the same.
    bool MaySaveWithProblems();
    bool AskPathAndWrite();
    /// Tells that the text typed into a field did not fit the lesson and its end was not taken.
    void TellRefused(const QString &field);
    bool WriteTo(const QString &path);
    /// Reads the open file again in place of the lesson shown, once the teacher agrees to give
    /// up the unsaved edits (keeping them is the default).
    void Reload();
    void TryLesson();
    void AddQuestion();
    void DeleteQuestion();
    /// Tab-separated rows of the clipboard become questions after the current one, one undo step.
    void PasteRows();
    void MoveQuestion(int by);
    void MarkRight(int slot);
    void QuestionEdited(const QString &text);
    void AnswerEdited(int slot, const QString &text);
    /// After an edit of the current question's texts: one command, or nothing when nothing changed.
    void TextEdited(const QString &text, int field, TEditorQuestion before, bool changed);
    bool MayDiscard();
    void Load(TLessonDocument document);
    void Push(QUndoCommand *command);
    /// What an undo command does after it changed the lesson: select the question it names.
    std::function<void(int)> ShowAfterEdit();

    /// The question at index (clamped to the lesson) becomes the current one and the form shows it.
    void Select(int index);
    /// The current question, -1 for none.
    int Current() const;
    void ShowQuestion();
    void ShowTitle();
    QString LessonName() const;

    std::function<bool()> m_lessonRunning;
    TQuestionListModel *m_model = nullptr;
    /// The file read and saved, and what it was then.
    TEditedFile m_file;
    QUndoStack *m_undo = nullptr;

    QListView *m_questionList = nullptr;
    TQuestionForm *m_form = nullptr;
    QListView *m_problemList = nullptr;
    std::unique_ptr<TEditorActions> m_actions;
};

} // namespace quenlark
