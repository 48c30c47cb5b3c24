// SPDX-License-Identifier: GPL-3.0-or-later
// The open-file dialog leaves nothing on screen once it has closed, whichever way it closed,
// even with the completion list of its name field open.

#include "support/ModalDialogs.h"
#include "support/SettableClock.h"
#include "support/TestText.h"
#include "ui/Unit1.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace quenlark;
using quenlark::test::ModalAnswer;

namespace {

enum class Closing {
    EnterInName,
    OpenButton,
    DoubleClick,
    Escape
};

/// The top-level windows on screen besides the main window.
QStringList OtherWindowsShown(const QWidget *main)
{
    QStringList shown;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget != main && widget->isVisible())
            shown << QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') + widget->objectName();
    }
    return shown;
}

} // namespace

Q_DECLARE_METATYPE(Closing)

class TestOpenDialog final : public QObject
{
    Q_OBJECT

    /// The windows' clock: no test reads the real date or time zone.
    quenlark::test::SettableClock m_clock;

private slots:
    void nothingStaysOnScreen_data();
    void nothingStaysOnScreen();
};

void TestOpenDialog::nothingStaysOnScreen_data()
{
    QTest::addColumn<bool>("openDialog"); // false: another file dialog of the main window
    QTest::addColumn<Closing>("closing");
    QTest::addColumn<bool>("opens");
    QTest::newRow("Enter in the name field") << true << Closing::EnterInName << true;
    QTest::newRow("Open button") << true << Closing::OpenButton << true;
    QTest::newRow("double-click on the file") << true << Closing::DoubleClick << true;
    QTest::newRow("Esc") << true << Closing::Escape << false;
    QTest::newRow("another dialog, Enter") << false << Closing::EnterInName << false;
    QTest::newRow("another dialog, Esc") << false << Closing::Escape << false;
}

void TestOpenDialog::nothingStaysOnScreen()
{
    QFETCH(bool, openDialog);
    QFETCH(Closing, closing);
    QFETCH(bool, opens);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    quenlark::test::UseConfigFolder(folder);
    // The lesson alone in its folder; the settings go beside it.
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("lessons")));
    const QString lessons = folder.filePath(QStringLiteral("lessons"));
    const QString path = lessons + QStringLiteral("/lesson.qk");
    {
        QFile lesson(path);
        QVERIFY(lesson.open(QIODevice::WriteOnly));
        lesson.write("Q\r\n@R\r\nW\r\n#\r\n#\r\n#\r\n");
    }

    TForm1 window(m_clock);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    bool popupWasShown = false;
    ModalAnswer answer(
        [&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            QVERIFY(dialog);
            dialog->setDirectory(lessons);
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            QVERIFY(name->completer());
            auto *list = dialog->findChild<QListView *>(QStringLiteral("listView"));
            QVERIFY(list);
            // Once the folder has been read, the completion list opens as the user types the
            // start of the file's name.
            QTRY_COMPARE(list->model()->rowCount(list->rootIndex()), 1);
            QTRY_VERIFY(name->hasFocus());
            QTest::keyClicks(name, QStringLiteral("les"));
            QTRY_VERIFY(name->completer()->popup()->isVisible());
            popupWasShown = true;

            switch (closing) {
            case Closing::EnterInName:
                name->setText(path);
                QTest::keyClick(name, Qt::Key_Return);
                break;
            case Closing::OpenButton: {
                name->setText(path);
                auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
                QVERIFY(buttons);
                buttons->button(QDialogButtonBox::Open)->click();
                break;
            }
            case Closing::DoubleClick: {
                // The file list or its detailed view, whichever the dialog shows.
                QAbstractItemView *view = list;
                if (!list->isVisible())
                    view = dialog->findChild<QAbstractItemView *>(QStringLiteral("treeView"));
                QVERIFY(view && view->isVisible());
                const QModelIndex file = view->model()->index(0, 0, view->rootIndex());
                const QRect cell = view->visualRect(file);
                // The list takes every click while it is open; the user closes it first.
                QTest::keyClick(name->completer()->popup(), Qt::Key_Escape);
                QTRY_VERIFY(!name->completer()->popup()->isVisible());
                // A double click is a click and the second press: Qt Test sends only the latter.
                QTest::mousePress(view->viewport(), Qt::LeftButton, {}, cell.center());
                QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, cell.center());
                QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
                break;
            }
            case Closing::Escape:
                QTest::keyClick(name, Qt::Key_Escape);
                if (dialog->isVisible()) // the first Esc may only close the list
                    QTest::keyClick(name, Qt::Key_Escape);
                break;
            }
            QTRY_VERIFY(!dialog->isVisible());
        },
        "QFileDialog");
    // The other dialog lives on after it closes, as the open dialog does.
    std::unique_ptr<QFileDialog> other;
    if (openDialog) {
        window.findChild<QAction *>(QStringLiteral("N4"))->trigger();
    } else {
        other = std::make_unique<QFileDialog>(&window);
        other->setFileMode(QFileDialog::AnyFile);
        other->exec();
    }
    QCOMPARE(answer.answered(), 1);
    QVERIFY(popupWasShown);

    const QStringList shown = OtherWindowsShown(&window);
    QVERIFY2(shown.isEmpty(), qPrintable(shown.join(QStringLiteral(", "))));
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    QCOMPARE(window.lessonState().QuestionCount, opens ? 1 : 0);
}

QTEST_MAIN(TestOpenDialog)
#include "tst_opendialog.moc"
