// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/LessonDocument.h"

#include <QMainWindow>

#include <functional>
#include <optional>

class QAction;
class QListView;
class QUndoCommand;
class QUndoStack;

namespace quenlark {

class TForm1;
class TQuestionForm;
class TQuestionListModel;

/// The lesson editor: a list of the questions beside a form for the one chosen, and the list of
/// the lesson's problems. The window keeps the menus, opening and saving; it sends every edit of
/// the form to the lesson's model as an undoable command, and its views follow the model.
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

    const TLessonDocument &document() const;
    /// The lesson file that Save writes; empty for a lesson not saved yet.
    const QString &filePath() const { return m_path; }

    /// Makes the question at index the one the form shows.
    void selectQuestion(int index);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildWindow();
    void BuildActions();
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
    /// What the teacher chose to do about a file written by something else since the editor
    /// read or saved it.
    enum class TChangedFileChoice {
        BackToEditing,
        SaveOver,
        SaveElsewhere,
        Reload
    };
    TChangedFileChoice AskAboutChangedFile(const QString &path, TFileChange found);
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
    void Load(TLessonDocument document, const QString &path, std::optional<TFileStamp> stamp = std::nullopt);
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
    bool AskYesNo(const QString &name, const QString &text, const QString &yes);

    TForm1 &m_trainer;
    TQuestionListModel *m_model = nullptr;
    QString m_path;
    /// What the file at m_path was when the editor read or saved it last.
    std::optional<TFileStamp> m_stamp;
    QUndoStack *m_undo = nullptr;

    QListView *m_questionList = nullptr;
    TQuestionForm *m_form = nullptr;
    QListView *m_problemList = nullptr;
    QAction *m_deleteQuestion = nullptr;
    QAction *m_moveUp = nullptr;
    QAction *m_moveDown = nullptr;
    QList<QAction *> m_shortcutActions;
};

} // namespace quenlark
