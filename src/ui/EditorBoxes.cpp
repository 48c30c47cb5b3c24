// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/EditorBoxes.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include <algorithm>
#include <map>

namespace quenlark {

namespace {

/// A box over the editor with its title, its text shown as it is.
void Prepare(QMessageBox &box, const char *name)
{
    box.setObjectName(QLatin1String(name));
    // By default QMessageBox guesses whether a text is rich; a file name or question text holding
    // tags would then be rendered instead of shown.
    box.setTextFormat(Qt::PlainText);
}

} // namespace

// Blocks until the box is answered. Anything but the first two buttons counts as Cancel, so
// closing the box neither saves nor discards.
TEditorBoxes::TUnsaved TEditorBoxes::AskAboutUnsaved(QWidget *editor, const QString &lessonName)
{
    //: %1 is the lesson's file name, or "новый урок".
    QMessageBox box(QMessageBox::Question, editor->windowTitle(),
                    tr("Урок «%1» изменён. Сохранить изменения?").arg(lessonName), QMessageBox::NoButton, editor);
    box.setObjectName(QStringLiteral("UnsavedChangesBox"));
    QPushButton *save = box.addButton(tr("Сохранить"), QMessageBox::AcceptRole);
    QPushButton *discard = box.addButton(tr("Не сохранять"), QMessageBox::DestructiveRole);
    // As the only button with RejectRole, this one is what Escape and the window's close button
    // press.
    box.addButton(tr("Отмена"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.exec();
    // With buttons added by text, the value exec() returns is not a standard button code, so the
    // pressed button is compared by pointer.
    if (box.clickedButton() == save)
        return TUnsaved::Save;
    return box.clickedButton() == discard ? TUnsaved::Discard : TUnsaved::Cancel;
}

// True only when the button that gives up the edits was pressed; every other way out of the box
// keeps them.
bool TEditorBoxes::AskToDropEdits(QWidget *editor, const QString &lessonName)
{
    //: %1 is the lesson's file name.
    QMessageBox box(QMessageBox::Question, editor->windowTitle(),
                    tr("Открыть «%1» заново? Правки, сделанные после последнего сохранения, "
                       "пропадут.")
                        .arg(lessonName),
                    QMessageBox::NoButton, editor);
    Prepare(box, "ReloadBox");
    QPushButton *keep = box.addButton(tr("Оставить правки"), QMessageBox::RejectRole);
    QPushButton *discard = box.addButton(tr("Отказаться от правок"), QMessageBox::DestructiveRole);
    // Enter and Escape both land on keeping the edits, so losing them takes a deliberate choice of
    // the other button.
    box.setDefaultButton(keep);
    box.setEscapeButton(keep);
    box.exec();
    return box.clickedButton() == discard;
}

// Shows a button for each answer the caller offers and turns the pressed one back into its answer.
// The wording and one label depend on found; which buttons appear depends on answers alone.
TChangedFileAnswer TEditorBoxes::AskAboutChangedFile(QWidget *editor, const QString &path, TSaveFound found,
                                                     const std::vector<TChangedFileAnswer> &answers)
{
    // Splits the path for the message: the file name goes into the sentence, the folder into a
    // paragraph of its own. In the text about a changed file one arg() call fills both places of
    // %1, so "a.txt" also gives the backup name "a.txt~".
    const QFileInfo file(path);
    // Every value other than Removed is worded as a change made by another program.
    const bool removed = found == TSaveFound::Removed;
    //: %1 is the lesson's file name.
    const QString what = removed ? tr("Пока урок был открыт в редакторе, файл «%1» удалила или переименовала другая "
                                      "программа.")
                                       .arg(file.fileName())
                                 //: %1 is the lesson's file name; "%1~" names its backup.
                                 : tr("Пока урок был открыт в редакторе, файл «%1» изменила другая программа. Если "
                                      "сохранить урок поверх, её изменения пропадут: до следующего сохранения они "
                                      "останутся только в резервной копии «%1~».")
                                       .arg(file.fileName());
    //: %1 says what happened to the file, %2 is its folder.
    QMessageBox box(QMessageBox::Warning, editor->windowTitle(),
                    tr("%1\n\nПапка: %2").arg(what, QDir::toNativeSeparators(file.absolutePath())),
                    QMessageBox::NoButton, editor);
    Prepare(box, "FileChangedBox");
    const auto offered = [&answers](TChangedFileAnswer answer) {
        return std::find(answers.begin(), answers.end(), answer) != answers.end();
    };
    // Ties each button to its answer, so a button that was not offered needs no check later. The
    // keys point to buttons the box owns and serve only while it lives.
    std::map<QAbstractButton *, TChangedFileAnswer> chosen;
    // Returning to the edits is possible even when answers does not list it, so the box can be
    // left without touching the file.
    QPushButton *back = box.addButton(tr("Вернуться к правке"), QMessageBox::RejectRole);
    chosen[back] = TChangedFileAnswer::BackToEditing;
    // After a removal there is nothing to overwrite, so the label says plain "Сохранить"; the
    // answer is SaveOver in both cases.
    if (offered(TChangedFileAnswer::SaveOver))
        chosen[box.addButton(removed ? tr("Сохранить") : tr("Сохранить поверх"), QMessageBox::AcceptRole)] =
            TChangedFileAnswer::SaveOver;
    if (offered(TChangedFileAnswer::SaveElsewhere))
        chosen[box.addButton(tr("Сохранить как…"), QMessageBox::ActionRole)] = TChangedFileAnswer::SaveElsewhere;
    if (offered(TChangedFileAnswer::Reload))
        chosen[box.addButton(tr("Открыть файл заново"), QMessageBox::ResetRole)] = TChangedFileAnswer::Reload;
    // Enter and Escape both choose the answer that writes and reloads nothing.
    box.setDefaultButton(back);
    box.setEscapeButton(back);
    box.exec();
    // Looked up with find, since operator[] would add an entry for an unknown or null button and
    // return a zero-valued answer; such a button means BackToEditing.
    const auto answer = chosen.find(box.clickedButton());
    return answer == chosen.end() ? TChangedFileAnswer::BackToEditing : answer->second;
}

// True only for the accepting button. A refusal or a closed box gives false, and the caller
// decides what then becomes of the save.
bool TEditorBoxes::AskToSaveInUtf8(QWidget *editor)
{
    QMessageBox box(QMessageBox::Question, editor->windowTitle(),
                    tr("В кодировке Windows-1251 нет некоторых знаков урока. Сохранить урок в UTF-8 "
                       "с меткой порядка байтов? Так его прочтёт этот тренажёр, но не программы, "
                       "которые знают только Windows-1251."),
                    QMessageBox::NoButton, editor);
    Prepare(box, "EncodingBox");
    QPushButton *accept = box.addButton(tr("Сохранить в UTF-8"), QMessageBox::AcceptRole);
    box.addButton(tr("Отмена"), QMessageBox::RejectRole);
    // Here Enter agrees to the save, unlike in the boxes where agreeing could lose something;
    // Escape still presses the only RejectRole button.
    box.setDefaultButton(accept);
    box.exec();
    return box.clickedButton() == accept;
}

// The caller composes the whole text, and it is shown literally. True only if the teacher chose to
// save in spite of the problems.
bool TEditorBoxes::AskToSaveWithProblems(QWidget *editor, const QString &text)
{
    QMessageBox box(QMessageBox::Warning, editor->windowTitle(), text, QMessageBox::NoButton, editor);
    Prepare(box, "ProblemsBox");
    QPushButton *back = box.addButton(tr("Вернуться к правке"), QMessageBox::RejectRole);
    QPushButton *save = box.addButton(tr("Сохранить с ошибками"), QMessageBox::AcceptRole);
    // Enter and Escape go back to editing, so a lesson with problems is not saved by a reflex key
    // press.
    box.setDefaultButton(back);
    box.setEscapeButton(back);
    box.exec();
    return box.clickedButton() == save;
}

// Only Ok can be pressed, so there is no result; the call returns once the notice is dismissed.
void TEditorBoxes::TellLessonRunning(QWidget *editor)
{
    QMessageBox box(QMessageBox::Information, editor->windowTitle(),
                    tr("В тренажёре идёт урок. Проверьте этот урок после того, как тот закончится "
                       "или будет прерван."),
                    QMessageBox::Ok, editor);
    box.setObjectName(QStringLiteral("LessonRunningBox"));
    box.exec();
}

void TEditorBoxes::TellImportChanges(QWidget *editor, const QString &text)
{
    QMessageBox box(QMessageBox::Information, editor->windowTitle(), text, QMessageBox::Ok, editor);
    Prepare(box, "ImportChangesBox");
    box.exec();
}

// The name and the list of changes go in with one arg() call, so a file called "%2.txt" does not
// pull the list into its place.
void TEditorBoxes::TellWriteChanges(QWidget *editor, const QString &fileName, const QString &changes)
{
    //: %1 is the file's name, %2 the list of what a save changes in it.
    QMessageBox box(QMessageBox::Information, editor->windowTitle(),
                    tr("Файл «%1» оформлен не по правилам. Сохранение изменит его:\n\n%2").arg(fileName, changes),
                    QMessageBox::Ok, editor);
    // Plain text also keeps the line breaks of the list as they are.
    Prepare(box, "WriteChangesBox");
    box.exec();
}

} // namespace quenlark
