// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/EditorActions.h"

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <QUndoStack>

#include <utility>

namespace quenlark {

// Builds the editor's commands once and places the same QAction objects in the menus and on the
// toolbar, so a change of state or text shows in both. The helper lambda gives each command it
// makes its name and shortcut and lists it in Shortcuts, which the closing loop walks to write
// tooltips. Undo and Redo are wired to the stack here and follow its signals; the other commands
// get no handler in this constructor. Texts must be set before that loop, since it reads them. The
// window owns the commands, except ListPaste, which belongs to the question list.
TEditorActions::TEditorActions(QMainWindow &window, QUndoStack &undo, QWidget &questionList)
{
    // The window is only the parent here: a QAction answers its shortcut once it has been added to
    // a widget, which the menus further down do for every command made this way.
    const auto action = [&](const char *name, const QString &text, const QKeySequence &shortcut) {
        auto *created = new QAction(text, &window);
        created->setObjectName(QLatin1String(name));
        created->setShortcut(shortcut);
        // Creation order is kept, and a command made without this helper stays out of the list and
        // gets no tooltip from the closing loop.
        Shortcuts << created;
        return created;
    };

    NewLesson = action("actionNewLesson", tr("Новый"), QKeySequence(Qt::CTRL | Qt::Key_N));
    Open = action("actionOpenLesson", tr("Открыть…"), QKeySequence(Qt::CTRL | Qt::Key_O));
    Save = action("actionSaveLesson", tr("Сохранить"), QKeySequence(Qt::CTRL | Qt::Key_S));
    SaveAs = action("actionSaveLessonAs", tr("Сохранить как…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    Close = action("actionCloseEditor", tr("Закрыть"), QKeySequence(Qt::CTRL | Qt::Key_W));

    // Fixed labels, so that the toolbar keeps its width; the tooltip names what they would undo.
    Undo = action("actionUndo", tr("Отменить"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    Redo = action("actionRedo", tr("Повторить"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    QObject::connect(Undo, &QAction::triggered, &undo, &QUndoStack::undo);
    QObject::connect(Redo, &QAction::triggered, &undo, &QUndoStack::redo);
    // The stack signals only changes, so the starting state is set by hand; disabled is right for
    // an empty stack.
    Undo->setEnabled(false);
    Redo->setEnabled(false);
    QObject::connect(&undo, &QUndoStack::canUndoChanged, Undo, &QAction::setEnabled);
    QObject::connect(&undo, &QUndoStack::canRedoChanged, Redo, &QAction::setEnabled);
    // Makes a slot that rewrites the command's tooltip: the verb is copied now, the shortcut is
    // read at each call. With "новый вопрос" on the stack, Undo reads "Отменить: новый вопрос
    // (Ctrl+Z)". Passing all values to one arg() call keeps a percent sign in one of them from
    // being taken for a placeholder.
    const auto nameIn = [](QAction *command, const QString &verb) {
        return [command, verb](const QString &what) {
            const QString keys = command->shortcut().toString(QKeySequence::NativeText);
            command->setToolTip(what.isEmpty() ? QStringLiteral("%1 (%2)").arg(verb, keys)
                                               : QStringLiteral("%1: %2 (%3)").arg(verb, what, keys));
        };
    };
    QObject::connect(&undo, &QUndoStack::undoTextChanged, Undo, nameIn(Undo, Undo->text()));
    QObject::connect(&undo, &QUndoStack::redoTextChanged, Redo, nameIn(Redo, Redo->text()));
    // No signal has come yet, so the slot is called once with no text to give the plain form, as
    // "Отменить (Ctrl+Z)".
    nameIn(Undo, Undo->text())(QString());
    nameIn(Redo, Redo->text())(QString());

    AddQuestion = action("actionAddQuestion", tr("Добавить вопрос"), QKeySequence(Qt::CTRL | Qt::Key_Return));
    DeleteQuestion =
        action("actionDeleteQuestion", tr("Удалить вопрос"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete));
    MoveUp = action("actionMoveQuestionUp", tr("Вопрос выше"), QKeySequence(Qt::CTRL | Qt::Key_Up));
    MoveDown = action("actionMoveQuestionDown", tr("Вопрос ниже"), QKeySequence(Qt::CTRL | Qt::Key_Down));
    for (int slot = 1; slot <= 5; ++slot) {
        // Qt's digit key codes follow one another, so Key_0 + 3 is Key_3 and the third mark gets
        // Alt+3. The name and text depend on the slot and are filled in after the helper returns.
        QAction *mark = action("", QString(), QKeySequence(Qt::ALT | (Qt::Key_0 + slot)));
        mark->setObjectName(QStringLiteral("actionRightAnswer%1").arg(slot));
        //: %1 is the number of the answer, 1 to 5.
        mark->setText(tr("Ответ %1 правильный").arg(slot));
        // Slots count from 1 and the array from 0: Alt+1 is Marks[0], Alt+5 is Marks[4].
        Marks[static_cast<std::size_t>(slot - 1)] = mark;
    }
    // Ctrl+V pastes rows into the list only: in a field it pastes text, as it always does.
    PasteRows = new QAction(tr("Вставить строки таблицы"), &window);
    // Made without the helper, so this command has no shortcut of its own and the closing loop
    // leaves its longer tooltip alone.
    PasteRows->setObjectName(QStringLiteral("actionPasteRows"));
    //: %1 is the paste shortcut, as Ctrl+V.
    PasteRows->setToolTip(tr("Вставить строки таблицы как вопросы: вопрос, правильный ответ и до "
                             "четырёх неверных через табуляцию (%1 в списке вопросов)")
                              .arg(QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText)));
    ListPaste = new QAction(&questionList);
    ListPaste->setShortcut(QKeySequence::Paste);
    // With this context the shortcut fires only while the list itself has the focus; the default,
    // the whole window, would take Ctrl+V from the text fields.
    ListPaste->setShortcutContext(Qt::WidgetShortcut);
    // Being a child of the list is not enough: the shortcut works only after the action is added
    // to the widget.
    questionList.addAction(ListPaste);
    TryLesson = action("actionTryLesson", tr("Проверить в тренажёре"), QKeySequence(Qt::Key_F5));

    QMenu *file = window.menuBar()->addMenu(tr("&Файл"));
    file->setObjectName(QStringLiteral("EditorFileMenu"));
    file->addActions({NewLesson, Open, Save, SaveAs});
    file->addSeparator();
    file->addAction(Close);
    QMenu *edit = window.menuBar()->addMenu(tr("&Правка"));
    edit->setObjectName(QStringLiteral("EditorEditMenu"));
    edit->addActions({Undo, Redo});
    edit->addSeparator();
    edit->addActions({AddQuestion, DeleteQuestion, MoveUp, MoveDown});
    edit->addAction(PasteRows);
    edit->addSeparator();
    for (QAction *mark : Marks)
        edit->addAction(mark);
    QMenu *lesson = window.menuBar()->addMenu(tr("&Урок"));
    lesson->setObjectName(QStringLiteral("EditorLessonMenu"));
    lesson->addAction(TryLesson);

    QToolBar *tools = window.addToolBar(tr("Панель редактора"));
    // QMainWindow::saveState tells toolbars apart by object name, so a new name would not match a
    // state saved under the old one.
    tools->setObjectName(QStringLiteral("EditorToolBar"));
    tools->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tools->setMovable(false);
    tools->addActions({NewLesson, Open, Save});
    tools->addSeparator();
    tools->addActions({Undo, Redo});
    tools->addSeparator();
    tools->addActions({AddQuestion, DeleteQuestion, MoveUp, MoveDown});
    tools->addSeparator();
    tools->addAction(TryLesson);
    // The toolbar's buttons say it short; the menus and the tooltips say it in full.
    //: A toolbar button's short label.
    AddQuestion->setIconText(tr("Добавить"));
    //: A toolbar button's short label.
    DeleteQuestion->setIconText(tr("Удалить"));
    //: A toolbar button's short label: the question moves up.
    MoveUp->setIconText(tr("Выше"));
    //: A toolbar button's short label: the question moves down.
    MoveDown->setIconText(tr("Ниже"));
    //: A toolbar button's short label.
    Open->setIconText(tr("Открыть"));
    // Icons of the desktop's theme; where it has none, the style's own.
    const auto icon = [&window](QAction *command, const char *theme, QStyle::StandardPixmap fallback) {
        // fromTheme returns the second icon only when the theme lacks the named one.
        command->setIcon(QIcon::fromTheme(QLatin1String(theme), window.style()->standardIcon(fallback)));
    };
    icon(NewLesson, "document-new", QStyle::SP_FileIcon);
    icon(Open, "document-open", QStyle::SP_DialogOpenButton);
    icon(Save, "document-save", QStyle::SP_DialogSaveButton);
    icon(Undo, "edit-undo", QStyle::SP_ArrowBack);
    icon(Redo, "edit-redo", QStyle::SP_ArrowForward);
    icon(AddQuestion, "list-add", QStyle::SP_FileDialogNewFolder);
    icon(DeleteQuestion, "list-remove", QStyle::SP_TrashIcon);
    icon(MoveUp, "go-up", QStyle::SP_ArrowUp);
    icon(MoveDown, "go-down", QStyle::SP_ArrowDown);
    icon(TryLesson, "media-playback-start", QStyle::SP_MediaPlay);
    // as_const keeps the range loop from detaching the QList, which would copy it if it were
    // shared.
    for (QAction *command : std::as_const(Shortcuts)) {
        // Undo and Redo are passed over because their tooltips change with the stack. The others
        // use the full text, not the short icon text, so the button "Добавить" still explains
        // itself as "Добавить вопрос" with its keys.
        if (!command->shortcut().isEmpty() && command != Undo && command != Redo)
            command->setToolTip(
                QStringLiteral("%1 (%2)").arg(command->text(), command->shortcut().toString(QKeySequence::NativeText)));
    }
}

} // namespace quenlark
