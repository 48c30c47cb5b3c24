// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/EditedFile.h"

#include <QCoreApplication>
#include <QString>

#include <vector>

class QWidget;

namespace quenlark {

/// The questions and notices of the lesson editor, each a message box over the editor's window
/// with its title and an object name of its own. They ask and tell; the editor decides what
/// follows.
class TEditorBoxes final
{
    Q_DECLARE_TR_FUNCTIONS(TEditorBoxes)

public:
    /// What the teacher chose for unsaved changes.
    enum class TUnsaved {
        Save,
        Discard,
        Cancel
    };

    /// "Урок «name» изменён. Сохранить изменения?"
    static TUnsaved AskAboutUnsaved(QWidget *editor, const QString &lessonName);
    /// Whether to give up the edits since the last save and read the file again.
    static bool AskToDropEdits(QWidget *editor, const QString &lessonName);
    /// A save found the file at path changed or removed: one of answers, as the teacher chose;
    /// BackToEditing when the box was closed.
    static TChangedFileAnswer AskAboutChangedFile(QWidget *editor, const QString &path, TSaveFound found,
                                                  const std::vector<TChangedFileAnswer> &answers);
    /// Whether to save in UTF-8 a lesson that Windows-1251 cannot hold.
    static bool AskToSaveInUtf8(QWidget *editor);
    /// Whether to save a lesson with the problems text names.
    static bool AskToSaveWithProblems(QWidget *editor, const QString &text);
    /// A lesson runs in the trainer: the lesson is not tried now.
    static void TellLessonRunning(QWidget *editor);
    /// What of a question bank did not come in as it was, in text.
    static void TellImportChanges(QWidget *editor, const QString &text);
    /// A file opened that a save will change, as changes says.
    static void TellWriteChanges(QWidget *editor, const QString &fileName, const QString &changes);
};

} // namespace quenlark
