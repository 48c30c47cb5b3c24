// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/QuestionRows.h"

#include <QStringList>
#include <QTest>

using namespace quenlark;

// Both tests hand pasted text to QuestionsFromRows. The first calls it without options, so a row's
// cells are the whole question; the second passes word list options, so rows of two cells borrow
// wrong answers from each other.
class TestQuestionRows final : public QObject
{
    Q_OBJECT

private slots:
    void rows_data();
    void rows();
    void wordPairs_data();
    void wordPairs();
};

// The first cell is the question, the second the right answer, which gets the "@", and up to four
// more are wrong answers. Missing cells become "#".
void TestQuestionRows::rows_data()
{
    QTest::addColumn<QByteArray>("text");
    // Each question as its six texts joined by "|".
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<QList<qint64>>("longRows");

    QTest::newRow("a full row") << QByteArray("Q\tright\tw1\tw2\tw3\tw4") << QStringList {"Q|@right|w1|w2|w3|w4"}
                                << QList<qint64> {};
    // The line end after the last row does not start another one, so two rows give two questions.
    QTest::newRow("CR LF rows, a short one, a trailing line end")
        << QByteArray("Q1\tr1\tw1\r\nQ2\tr2\r\n") << QStringList {"Q1|@r1|w1|#|#|#", "Q2|@r2|#|#|#|#"}
        << QList<qint64> {};
    // LF and CR both end a row within the same text. A row of nothing but tabs counts as empty
    // too.
    QTest::newRow("LF and CR rows, empty rows passed over")
        << QByteArray("Q1\tr1\tw\n\n\t\t\nQ2\tr2\tw\rQ3\tr3\tw")
        << QStringList {"Q1|@r1|w|#|#|#", "Q2|@r2|w|#|#|#", "Q3|@r3|w|#|#|#"} << QList<qint64> {};
    // The slot stays where the empty cell was: "w2" remains the third answer and does not move up.
    QTest::newRow("an empty wrong answer is an empty slot")
        << QByteArray("Q\tr\t\tw2") << QStringList {"Q|@r|#|w2|#|#"} << QList<qint64> {};
    QTest::newRow("no right answer leaves no mark")
        << QByteArray("Q\t\tw1") << QStringList {"Q|#|w1|#|#|#"} << QList<qint64> {};
    QTest::newRow("cells trimmed") << QByteArray("  Q \t r\t w ") << QStringList {"Q|@r|w|#|#|#"} << QList<qint64> {};
    // Inside quotes a tab and a line break belong to the cell, and a doubled quote stands for one.
    // The tab is kept, while CR LF becomes a single space, as an answer has to fit on one line.
    QTest::newRow("quoted cells with a tab, a line break and a quote")
        << QByteArray("\"a\tb\"\t\"line\r\nbreak\"\t\"say \"\"hi\"\"\"\nQ2\tr")
        << QStringList {"a\tb|@line break|say \"hi\"|#|#|#", "Q2|@r|#|#|#|#"} << QList<qint64> {};
    // The first row has exactly six cells and is not reported. The second has eight: its last two
    // are dropped, and its number, counted from 1, is listed in LongRows.
    QTest::newRow("cells past the sixth left out")
        << QByteArray("Q1\tr\t1\t2\t3\t4\nQ2\tr\t1\t2\t3\t4\t5\t6") << QStringList {"Q1|@r|1|2|3|4", "Q2|@r|1|2|3|4"}
        << QList<qint64> {2};
    QTest::newRow("UTF-8 text") << QByteArray("Кошка\tcat\tdog")
                                << QStringList {QString::fromUtf8("Кошка|@cat|dog|#|#|#")} << QList<qint64> {};
    QTest::newRow("nothing") << QByteArray("\r\n\r\n") << QStringList {} << QList<qint64> {};
}

// Rows copied from a spreadsheet become questions.
void TestQuestionRows::rows()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, questions);
    QFETCH(QList<qint64>, longRows);
    const TQuestionRows read = QuestionsFromRows(text.toStdString());
    QStringList made;
    for (const TEditorQuestion &question : read.Questions) {
        QStringList texts {QString::fromStdString(question.Text.Question)};
        for (const std::string &answer : question.Text.Answers)
            texts << QString::fromStdString(answer);
        // The texts are joined as they are, with marks and slots, so a row checks the place of
        // each answer and not just its presence.
        made << texts.join(u'|');
    }
    QCOMPARE(made, questions);
    QCOMPARE(QList<qint64>(read.LongRows.begin(), read.LongRows.end()), longRows);
}

// The wrong answers are not written out; the rows fix the right answer of each question and how
// many answers it shows.
void TestQuestionRows::wordPairs_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("answers");
    QTest::addColumn<bool>("backward");
    // Each question's text and its right answer, then how many answers each question shows.
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<int>("shown");

    const QByteArray five = "cat\tkoshka\ndog\tsobaka\nhouse\tdom\ncar\tmashina\nfish\tryba\n";
    // Each question shows its own translation and the four others, which uses up all five.
    QTest::newRow("five pairs, five answers")
        << five << 5 << false << QStringList {"cat=koshka", "dog=sobaka", "house=dom", "car=mashina", "fish=ryba"} << 5;
    QTest::newRow("five pairs, three answers")
        << five << 3 << false << QStringList {"cat=koshka", "dog=sobaka", "house=dom", "car=mashina", "fish=ryba"} << 3;
    // Five answers are asked for, but three pairs have only three words to offer, so each question
    // shows three.
    QTest::newRow("backward: the translation asked") << QByteArray("cat\tkoshka\ndog\tsobaka\nhouse\tdom") << 5 << true
                                                     << QStringList {"koshka=cat", "sobaka=dog", "dom=house"} << 3;
    // "Q" shows its own two answers. "cat" and "dog" have only each other's translation to borrow,
    // which makes two as well; if the middle row lent "right", they would show three.
    QTest::newRow("a three-cell row keeps its own answers, and lends none")
        << QByteArray("cat\tkoshka\nQ\tright\twrong\ndog\tsobaka") << 5 << false
        << QStringList {"cat=koshka", "Q=right", "dog=sobaka"} << 2;
}

// Rows of a word and its translation become questions with the other rows' answers wrong, in
// one paste.
void TestQuestionRows::wordPairs()
{
    QFETCH(QByteArray, text);
    QFETCH(int, answers);
    QFETCH(bool, backward);
    QFETCH(QStringList, asked);
    QFETCH(int, shown);
    const TWordListOptions options {backward ? TWordDirection::Backward : TWordDirection::Forward, answers};
    const TQuestionRows read = QuestionsFromRows(text.toStdString(), options);
    QStringList made;
    for (const TEditorQuestion &question : read.Questions) {
        QString right;
        int count = 0;
        QStringList seen;
        for (const std::string &answer : question.Text.Answers) {
            // An empty slot is no answer, so it does not count towards the number shown.
            if (answer == "#")
                continue;
            ++count;
            const QString text = QString::fromStdString(answer);
            if (text.startsWith(u'@'))
                right = text.mid(1);
            QVERIFY2(!seen.contains(text), qPrintable(text));
            seen << text;
        }
        made << QString::fromStdString(question.Text.Question) + u'=' + right;
        QCOMPARE(count, shown);
    }
    QCOMPARE(made, asked);
    // The same text makes the same questions.
    QCOMPARE(QuestionsFromRows(text.toStdString(), options).Questions, read.Questions);
}

QTEST_GUILESS_MAIN(TestQuestionRows)
#include "tst_questionrows.moc"
