// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ErrorHandler.h"

#include "ui/Messages.h"
#include "ui/SystemLook.h"
#include "ui/TextCodec.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

#include <new>
#include <stdexcept>

namespace quenlark {

// Turns a failure into a modal message box. An Error is put into words by ErrorMessage(), other
// exceptions go through StandardFailureMessage(), and both end in the ShowErrorBox() that takes a
// text. That one adds the title and the closing full stop, and returns when the user closes the
// box.
QString ApplicationTitle()
{
    QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // Without a dot the whole name stays; "QuizApp.v2.exe" ends up as "Quizapp".
    name.truncate(name.indexOf(QLatin1Char('.')) < 0 ? name.size() : name.indexOf(QLatin1Char('.')));
    return name.left(1) + name.mid(1).toLower();
}

QString ErrorBoxText(const QString &message)
{
    // The comparison is by character code: letters, digits and "?" get a full stop, while ".", "!"
    // and ")" do not.
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

std::string StandardFailureMessage(const std::exception &failure)
{
    if (dynamic_cast<const std::bad_alloc *>(&failure) != nullptr
        || dynamic_cast<const std::length_error *>(&failure) != nullptr)
        return kOutOfMemoryMessage;
    return failure.what();
}

void ShowErrorBox(const Error &error)
{
    ShowErrorBox(ErrorMessage(error));
}

void ShowErrorBox(const QString &message)
{
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(), ErrorBoxText(message), QMessageBox::NoButton,
                    QApplication::activeWindow());
    box.setObjectName(QStringLiteral("ErrorBox"));
    // Keeps Qt from reading markup in a message that contains "<".
    box.setTextFormat(Qt::PlainText);
    // "OK" as it stands, whatever language Qt's own buttons speak.
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    FitMessageBox(box);
    box.exec();
}

} // namespace quenlark
