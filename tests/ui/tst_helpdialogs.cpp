// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ModalDialogs.h"
#include "ui/Banner.h"
#include "ui/Unit5.h"
#include "ui/Unit6.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTextEdit>

#include <map>
#include <memory>

using namespace quenlark;
using quenlark::test::AnswerModal;
using quenlark::test::Child;

namespace {

const QString kEmail = QStringLiteral("lessons@quenlark.example.org");
const QString kWebAddress = QStringLiteral("https://quenlark.example.org");

/// Every e-mail and web address in text belongs to example.org.
bool OnlyPlaceholderAddresses(const QString &text)
{
    // An e-mail address leaves its host in group 1 and a web address in group 2, so the one that
    // is not empty is the host to check.
    static const QRegularExpression address(QStringLiteral(R"([\w.+-]+@([\w.-]+)|https?://([\w.-]+))"));
    for (const QRegularExpressionMatch &match : address.globalMatch(text)) {
        QString host = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
        // The host pattern accepts dots, so a full stop that ends the sentence is captured with
        // the address and has to come off before the comparison.
        while (host.endsWith(QLatin1Char('.')))
            host.chop(1);
        // The leading dot in the suffix admits subdomains but not a longer name that merely ends
        // in the same letters. The bare domain therefore needs its own comparison.
        if (!host.endsWith(QLatin1String(".example.org")) && host != QLatin1String("example.org"))
            return false;
    }
    // Text without addresses passes too, so callers check separately that the expected ones are
    // present.
    return true;
}

} // namespace

class TestHelpDialogs final : public QObject
{
    Q_OBJECT

private slots:
    void helpLines_data();
    void helpLines();
    void helpClosingNote();
    void helpIsReadOnlyFromTheFirstLine();
    void aboutNote();
    void aboutNoteComesBackAsStored();
    void aboutResizingMovesNothing();
    void banner();
    void keys_data();
    void keys();
};

void TestHelpDialogs::helpLines_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");

    const std::map<int, const char16_t *> lines = {
        {1, u"Урок, это файл предстовляющий собой последовательность текстовых строк"},
        {2, u"Где:"},
        {3, u""},
        {4, u"Первая строка это сам вопрос."},
        {5, u"Вторая,  третья, четвертая, пятая и шестая строки это сами варианты ответов."},
        {6, u"Всего вариантов ответов пять."},
        {7, u"Но ответов может быть и меньше (минимум 2), для этого пустые ответы заменяются символом \u201C#\u201D"},
        {8, u"Правильный ответ (он всегда один) сигнализируется добавлением в начало строки символа \u201C@\u201D "},
        {9, u""},
        {10, u"Пример 1:"},
        {11, u""},
        {12, u"Переведите /// Я хочу рассказать тебе правдивую историю."},
        {13, u"I want to telling you a true story."},
        {14, u"@I want to tell you a true story."},
        {15, u"#"},
        {16, u"#"},
        {17, u"#"},
        {18, u""},
        {19, u"Этот пример означает что программа предложит всего 2 варианта ответов, и правильный из них"},
        {20, u"I want to tell you a true story."},
        {21, u""},
        {22, u"Пример 2:"},
        {23, u""},
        {24, u"Это случилось с моим другом год назад."},
        {25, u"@It happened to a friend of mine a year ago."},
        {26, u"It happened to a friends of mine a year ago."},
        {27, u"It happenning to a friend of mine a year ago."},
        {28, u"It happened to  friend of mine a year ago."},
        {29, u"#"},
        {30, u""},
        {31, u"Этот пример означает что программа предложит всего 4 варианта ответов, и правильный из них"},
        {32, u"It happened to a friend of mine a year ago. (первый в списке ответов)"},
        {33, u""},
        {34, u""},
        {35, u"Знак, \u201C/\u201D который можно вставлять только в вопрос (пример 1) означает, что он будет заменен "},
        {36, u"переводом строки, для того чтобы отделить  задание от вопроса,  если таковой имеется. "},
        {37, u""},
        {38, u"Внимание!!!"},
        {39, u""},
        {45, u""},
        {46, u"Заранее спасибо!"},
    };
    for (const auto &[line, text] : lines)
        QTest::addRow("line %d", line) << line << QString::fromUtf16(text);
}

void TestHelpDialogs::helpLines()
{
    QFETCH(int, line);
    QFETCH(QString, text);

    TForm5 dialog(nullptr);
    auto *memo = Child<QPlainTextEdit>(&dialog, "Memo1");
    QVERIFY(memo);
    const QStringList lines = memo->toPlainText().split(QLatin1Char('\n'));
    // Splitting keeps empty lines, so blank ones count, and a line break after the last line would
    // make 47. The check also guards the at() below against an index past the end.
    QCOMPARE(lines.size(), 46);
    QCOMPARE(lines.at(line - 1), text);
}

void TestHelpDialogs::helpClosingNote()
{
    TForm5 dialog(nullptr);
    auto *memo = Child<QPlainTextEdit>(&dialog, "Memo1");
    QVERIFY(memo);
    const QStringList lines = memo->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 46);
    const QStringList note = lines.mid(39, 5);
    for (const QString &line : note)
        QVERIFY2(!line.trimmed().isEmpty(), "the closing note has five lines of text");
    QVERIFY(note.at(1).contains(kEmail));
    QVERIFY(note.at(4).endsWith(kWebAddress));
    QVERIFY(OnlyPlaceholderAddresses(memo->toPlainText()));
}

void TestHelpDialogs::helpIsReadOnlyFromTheFirstLine()
{
    TForm5 dialog(nullptr);
    auto *memo = Child<QPlainTextEdit>(&dialog, "Memo1");
    QVERIFY(memo);
    // exec() blocks until the dialog closes, so the answer is set up before it. The checks run
    // while the window is open, and closing it lets exec() return.
    AnswerModal("Form5", [&](QWidget *window) {
        QVERIFY(memo->verticalScrollBar()->isVisible());
        // There must be something to scroll, otherwise a position of 0 would say nothing about
        // where the text starts.
        QVERIFY(memo->verticalScrollBar()->maximum() > 0);
        QCOMPARE(memo->verticalScrollBar()->value(), 0);
        // A point just inside the top-left corner must fall in the first block, which shows that
        // the view really begins at line one.
        QCOMPARE(memo->cursorForPosition(QPoint(4, 4)).blockNumber(), 0);

        // Typing, deleting and pasting are all tried, with the focus on the memo, and the text
        // must come through unchanged.
        const QString before = memo->toPlainText();
        memo->setFocus();
        QTRY_VERIFY(memo->hasFocus());
        QTest::keyClicks(memo, "xyz");
        QTest::keyClick(memo, Qt::Key_Backspace);
        QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(memo->toPlainText(), before);
        window->close();
    });
    dialog.exec();
}

void TestHelpDialogs::aboutNote()
{
    TForm6 dialog(nullptr);
    auto *note = Child<QTextEdit>(&dialog, "RichEdit1");
    QVERIFY(note);
    const QStringList lines = note->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 11);
    QCOMPARE(lines.at(0), QString::fromUtf8("Внимание!!!"));
    QCOMPARE(lines.at(1), QString());
    // The loop counts lines from 1, while the checks below use indexes from 0: lines.at(3) is the
    // fourth line and lines.at(7) the eighth.
    for (int line = 3; line <= 8; ++line)
        QVERIFY2(!lines.at(line - 1).trimmed().isEmpty(), qPrintable(QString::number(line)));
    QVERIFY(lines.at(3).contains(kEmail));
    QCOMPARE(lines.at(7), kWebAddress);
    QCOMPARE(lines.at(8), QString());
    QCOMPARE(lines.at(9), QString::fromUtf8("Заранее спасибо!"));
    // The empty eleventh entry means that the text ends with a line break after the thanks.
    QCOMPARE(lines.at(10), QString());
    QVERIFY(OnlyPlaceholderAddresses(note->toPlainText()));

    auto *web = Child<QLabel>(&dialog, "Label2");
    auto *authors = Child<QLabel>(&dialog, "Label4");
    QVERIFY(web && authors);
    QCOMPARE(web->text(), kWebAddress);
    QVERIFY(!authors->text().isEmpty());
    QVERIFY(OnlyPlaceholderAddresses(authors->text()));
}

void TestHelpDialogs::aboutNoteComesBackAsStored()
{
    // Kept outside the loop so that the second dialog can be compared with the first, which is
    // destroyed at the end of its pass.
    QString stored;
    for (int opening = 1; opening <= 2; ++opening) {
        TForm6 dialog(nullptr);
        auto *note = Child<QTextEdit>(&dialog, "RichEdit1");
        QVERIFY(note);
        AnswerModal("Form6", [&](QWidget *window) {
            if (opening == 1) {
                stored = note->toPlainText();
            } else {
                QCOMPARE(note->toPlainText(), stored);
            }
            note->setFocus();
            QTRY_VERIFY(note->hasFocus());
            // Selecting everything first makes the typed word replace the whole note. The
            // comparison after it proves that the note can be edited; without a real change, the
            // second opening would prove nothing.
            QTest::keyClick(note, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(note, "changed");
            QCOMPARE(note->toPlainText(), QString("changed"));
            window->close();
        });
        dialog.exec();
    }
}

void TestHelpDialogs::aboutResizingMovesNothing()
{
    TForm6 dialog(nullptr);
    AnswerModal("Form6", [&](QWidget *window) {
        const QStringList names = {"GroupBox1", "Image1",    "Label1",    "Label4",
                                   "Label2",    "GroupBox2", "RichEdit1", "Button1"};
        // Geometry is relative to the parent widget, so for a child inside a group box this
        // records its place in the box, not in the window.
        std::map<QString, QRect> before;
        for (const QString &name : names) {
            const QWidget *child = window->findChild<QWidget *>(name);
            QVERIFY2(child, qPrintable(name));
            before[name] = child->geometry();
        }
        // The narrow size is smaller than the 371-pixel picture box, so a layout that squeezed its
        // children would show up here.
        for (const QSize size : {QSize(900, 700), QSize(200, 150)}) {
            window->resize(size);
            // A resize may reach a top-level window late, so the test waits for the size before it
            // looks at the children.
            QTRY_COMPARE(window->size(), size);
            for (const QString &name : names)
                QCOMPARE(window->findChild<QWidget *>(name)->geometry(), before[name]);
        }
        window->close();
    });
    dialog.exec();
}

void TestHelpDialogs::banner()
{
    const QImage picture = MakeBanner();
    QCOMPARE(picture.size(), QSize(369, 57));
    QCOMPARE(picture.format(), QImage::Format_Indexed8);
    QVERIFY(picture.colorCount() <= 256);
    // Counts the palette entries that pixels really use, since a long colour table alone would not
    // show that anything was drawn.
    QSet<int> used;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            used.insert(picture.pixelIndex(x, y));
    QVERIFY2(used.size() > 16, "the banner is drawn, not one flat colour");
    // A second call must give an equal picture, so nothing random or left over from the first call
    // may enter the drawing.
    QCOMPARE(MakeBanner(), picture);

    TForm6 dialog(nullptr);
    auto *image = Child<QLabel>(&dialog, "Image1");
    QVERIFY(image);
    // At its natural size from the top-left corner: the box cuts it, nothing scales it.
    QCOMPARE(image->pixmap().size(), QSize(369, 57));
    // The box is 2 pixels wider and 3 lower than the picture, so the bottom three rows are cut and
    // two columns at the right stay free.
    QCOMPARE(image->size(), QSize(371, 54));
    QVERIFY(!image->hasScaledContents());
    QCOMPARE(image->alignment(), Qt::AlignLeft | Qt::AlignTop);
}

void TestHelpDialogs::keys_data()
{
    // "next" is the widget that Tab must reach from the "Ok" button.
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("next");
    QTest::newRow("help") << "Form5"
                          << "Memo1";
    QTest::newRow("about") << "Form6"
                           << "RichEdit1";
}

void TestHelpDialogs::keys()
{
    QFETCH(QString, dialog);
    QFETCH(QString, next);

    // The return type is spelled out because the two branches make pointers to different classes,
    // from which a lambda cannot deduce one type.
    const auto make = [&]() -> std::unique_ptr<QDialog> {
        if (dialog == "Form5")
            return std::make_unique<TForm5>(nullptr);
        return std::make_unique<TForm6>(nullptr);
    };

    // Esc leaves the window open; Tab goes from "Ok" to the text.
    auto first = make();
    AnswerModal(dialog, [&](QWidget *window) {
        QCOMPARE(window->focusWidget()->objectName(), QString("Button1"));
        // A key goes to the focused widget first and reaches the dialog only if that widget
        // ignores it. Esc is therefore tried twice, on the button and then on the text.
        QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
        QVERIFY(window->isVisible());
        QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
        QCOMPARE(window->focusWidget()->objectName(), next);
        QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
        QVERIFY(window->isVisible());
        window->close();
    });
    // close() ends a QDialog as rejected, just as Esc normally would, so the visibility checks
    // above are what tell the two apart.
    QCOMPARE(first->exec(), int(QDialog::Rejected));

    // Enter right after opening closes it.
    auto second = make();
    AnswerModal(dialog, [](QWidget *window) { QTest::keyClick(window->focusWidget(), Qt::Key_Return); });
    // Accepted shows that Enter went through the "Ok" button, since a plain close would give
    // Rejected.
    QCOMPARE(second->exec(), int(QDialog::Accepted));
}

QTEST_MAIN(TestHelpDialogs)
#include "tst_helpdialogs.moc"
