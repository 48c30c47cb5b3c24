// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QList>

#include <array>

class QAction;
class QMainWindow;
class QUndoStack;
class QWidget;

namespace quenlark {

/// The lesson editor's commands, with their menus and toolbar on the editor's window: names,
/// shortcuts, icons and tooltips. Undo and Redo follow the stack; the window connects every other
/// command to what it does.
class TEditorActions final
{
    Q_DECLARE_TR_FUNCTIONS(TEditorActions)

public:
    /// Builds the commands on window; Ctrl+V pastes rows into the questionList only.
    TEditorActions(QMainWindow &window, QUndoStack &undo, QWidget &questionList);

    QAction *NewLesson = nullptr;
    QAction *Open = nullptr;
    QAction *Save = nullptr;
    QAction *SaveAs = nullptr;
    QAction *Close = nullptr;
    QAction *Undo = nullptr;
    QAction *Redo = nullptr;
    QAction *AddQuestion = nullptr;
    QAction *DeleteQuestion = nullptr;
    QAction *MoveUp = nullptr;
    QAction *MoveDown = nullptr;
    /// Answer 1 to 5 is the right one.
    std::array<QAction *, 5> Marks {};
    /// Pasting rows of a table as questions: the menu's command, and Ctrl+V in the question list.
    QAction *PasteRows = nullptr;
    QAction *ListPaste = nullptr;
    QAction *TryLesson = nullptr;
    /// The commands with shortcuts, which win over those of the form's fields.
    QList<QAction *> Shortcuts;
};

} // namespace quenlark
