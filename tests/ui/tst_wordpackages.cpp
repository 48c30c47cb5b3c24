// SPDX-License-Identifier: GPL-3.0-or-later
// A KDE word list and an Anki deck in the window: dropped, named on the command line, chosen in
// Импорт; a package that holds no deck says so and leaves the lesson that was open.

#include "support/AnkiDecks.h"
#include "support/ModalDialogs.h"
#include "support/TestText.h"
#include "ui/Unit1.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace quenlark;
using namespace quenlark::test;

namespace {

// Takes one window through three word packages in a row: a KVTML list opened at start-up, an Anki
// deck dropped on it, and a zip with no deck in it. The steps build on each other and can't be
// reordered. The list makes the dialog ask, the deck relies on the choice kept from that, and the
// last drop must leave the deck's questions in place. Modal boxes are answered by helpers that are
// set up before the step that brings the box up.
const QByteArray kKvtml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kvtml version=\"2.0\">\n<identifiers>"
                          "<identifier id=\"0\"/><identifier id=\"1\"/></identifiers>\n<entries>\n"
                          "<entry><translation id=\"0\"><text>house</text></translation><translation id=\"1\">"
                          "<text>дом</text></translation></entry>\n"
                          "<entry><translation id=\"0\"><text>cat</text></translation><translation id=\"1\">"
                          "<text>кошка</text></translation></entry>\n"
                          "<entry><translation id=\"0\"><text>dog</text></translation><translation id=\"1\">"
                          "<text>собака</text></translation></entry>\n"
                          "<entry><inactive>true</inactive><translation id=\"0\"><text>go</text></translation>"
                          "<translation id=\"1\"><text>идти</text></translation></entry>\n"
                          "</entries>\n</kvtml>\n";

// Plays a file drop by sending the window the two events itself, the enter first, as in a real
// drag. sendEvent returns only after the event is handled, so the data and both events can live on
// the stack.
void Drop(TForm1 &window, const QString &path)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
}

} // namespace

class TestWordPackages final : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // The folder is new and holds no kept choice, which is why the first list brings up the
        // dialog.
        UseConfigFolder(*m_dir);
    }
    void cleanup() { m_dir.reset(); }

    void listAndDeckInTheWindow()
    {
        // The text behind c_str() belongs to a temporary that lasts to the end of the statement,
        // by which time decodeName has made its own string.
        const QString list = QFile::decodeName(WriteFile(*m_dir, "words.kvtml", kKvtml).c_str());
        // The packing helpers get a folder apart from m_dir, where the finished packages, the list
        // and the settings go.
        QTemporaryDir made;
        // The first number is what a note below names as its type: the notes with 1 are Basic, the
        // one with 2 is Cloze.
        const std::vector<TType> types = {{1, "Basic", 2, false}, {2, "Cloze", 2, true}};
        // The character \x1f parts a note's fields. The literal is broken off after it because a
        // hex escape runs on through any hex digits that follow. The cloze note stands third, so
        // leaving it out must close a gap in the middle.
        const QString deck = QFile::decodeName(WriteFile(*m_dir, "deck.apkg",
                                                         Package(made, TGeneration::Anki21b, types,
                                                                 {{1, "one\x1f"
                                                                      "один"},
                                                                  {1, "two\x1f"
                                                                      "два"},
                                                                  {2, "{{c1::x}}\x1f"},
                                                                  {1, "six\x1f"
                                                                      "шесть"},
                                                                  {1, "ten\x1f"
                                                                      "десять"}}))
                                                   .c_str());
        const QString empty =
            QFile::decodeName(WriteFile(*m_dir, "photos.apkg", Zip(made, {{"photo.jpg", "JFIF"}})).c_str());

        auto window = std::make_unique<TForm1>();
        // The first word list asks how it becomes questions.
        ModalAnswer choose(
            [](QWidget *modal) {
                // Only the count is set. The direction stays as the dialog offers it, which gives
                // one question for each entry.
                modal->findChild<QSpinBox *>(QStringLiteral("WordListAnswers"))->setValue(3);
                modal->findChild<QPushButton *>(QStringLiteral("WordListOk"))->click();
            },
            [](QWidget *modal) { return modal->objectName() == u"WordListDialog"; });
        // The inactive entry is named in the box of what was left out.
        ModalAnswer leftOut([](QWidget *modal) { modal->close(); },
                            [](QWidget *modal) { return modal->objectName() == u"ImportProblemsBox"; });
        window->openAtStartUp(list);
        window->show();
        QTRY_COMPARE(choose.answered(), 1);
        // Four entries less the inactive one make 3.
        QTRY_COMPARE(window->lessonState().QuestionCount, 3);
        // This comparison doesn't wait, so the box must have been answered by the time the three
        // questions are there.
        QCOMPARE(leftOut.answered(), 1);
        QCOMPARE(window->questions().FileOrder(1).QuestionText, std::string_view("cat"));
        // Three answers less the right one leave 2.
        QCOMPARE(window->questions().FileOrder(1).BlankCount, std::uint8_t {2});

        // A dropped deck is read with the choice kept; its cloze note is named.
        ModalAnswer cloze([](QWidget *modal) { modal->close(); },
                          [](QWidget *modal) { return modal->objectName() == u"ImportProblemsBox"; });
        // The helper for this box is made only now, since its condition would have matched the
        // earlier box too.
        Drop(*window, deck);
        // Still 1 from the first list: the deck didn't bring the dialog up again.
        QCOMPARE(choose.answered(), 1);
        // Five notes less the cloze one make 4, which also tells the deck from the list's 3.
        QTRY_COMPARE(window->lessonState().QuestionCount, 4);
        QCOMPARE(cloze.answered(), 1);
        // The notes kept are one, two, six and ten, so ten moves up to index 3.
        QCOMPARE(window->questions().FileOrder(3).QuestionText, std::string_view("ten"));

        // A zip without a collection says so; the deck stays open.
        QString told;
        ModalAnswer why(
            [&](QWidget *modal) {
                auto *box = qobject_cast<QMessageBox *>(modal);
                QVERIFY(box);
                // The text is copied out and checked after the box has closed. A check that fails
                // in here would leave only this function, before close() is reached, and the box
                // would stay up.
                told = box->text();
                modal->close();
            },
            "QMessageBox");
        Drop(*window, empty);
        QTRY_COMPARE(why.answered(), 1);
        QVERIFY2(told.contains(QString::fromUtf8("нет коллекции Anki")), qPrintable(told));
        // Still the deck's 4 questions, so the failed package replaced nothing.
        QCOMPARE(window->lessonState().QuestionCount, 4);
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_MAIN(TestWordPackages)
#include "tst_wordpackages.moc"
