// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "content/Encoding.h"
#include "editor/LessonDocument.h"

#include <QRadioButton>
#include <QWidget>

#include <array>

class QAction;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace quenlark {

/// The mark of a right answer: a radio button, told to assistive technology as one, that is
/// not exclusive, so that a file with no mark or several shows as it is.
class TMarkButton final : public QRadioButton
{
    Q_OBJECT

public:
    using QRadioButton::QRadioButton;
};

/// The editor's form for one question: its text, five answers, the mark of the right one, and the
/// length of each text in the file's bytes. It shows a question it is given and tells of each
/// edit the user makes; it keeps no lesson of its own.
class TQuestionForm final : public QWidget
{
    Q_OBJECT

public:
    explicit TQuestionForm(QWidget *parent);

    /// Shows a question of a lesson in the given encoding; nullptr for none, and the form is then
    /// empty and disabled. A field that already shows its text is left as it is, so that the
    /// cursor stays where the user types.
    void showQuestion(const TEditorQuestion *question, TextEncoding encoding);

    /// Keys of these commands go to them, not to the fields (a line edit's own undo, Ctrl+Up in
    /// the question field).
    void setCommands(QList<QAction *> commands);

    /// The first field of the tab order, and the last.
    QWidget *firstField() const;
    QWidget *lastField() const;
    /// Puts the cursor in the question field.
    void focusQuestion();

signals:
    /// The question field was edited: its text as the file writes it (a new line is a "/").
    void questionEdited(const QString &text);
    /// The field of answer slot 1 to 5 was edited.
    void answerEdited(int slot, const QString &text);
    /// The mark of answer slot 1 to 5 was clicked.
    void markClicked(int slot);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// Shows in counter how many characters a field has and how many more bytes of the file's
    /// encoding its line has room for (the whole line, the mark with it), red and bold at the limit.
    void ShowCounter(QLabel *counter, std::string_view shown, std::string_view line, TextEncoding encoding);

    QPlainTextEdit *m_questionEdit = nullptr;
    QLabel *m_questionLength = nullptr;
    std::array<QLineEdit *, 5> m_answerEdits {};
    std::array<QRadioButton *, 5> m_rightAnswers {};
    std::array<QLabel *, 5> m_answerLengths {};
    QList<QAction *> m_commands;
};

} // namespace quenlark
