// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Messages.h"
#include "content/LessonCheck.h"
#include "runtime/ByteSource.h"
#include "support/TestText.h"

#include <QTest>

using namespace quenlark;
using quenlark::test::Std;

// Compares the complete report on a lesson, header and problem lines, with the expected text. Each
// row is checked three ways: from one string through FormatReport, then from a source giving
// pieces of one and of four bytes, with the problems formatted as a sink receives them. All three
// must give the same text, so neither the size of the pieces nor the way problems are delivered
// may alter the result. Lines and questions are numbered from 1.
class TestLessonCheck final : public QObject
{
    Q_OBJECT

private slots:
    void reportsLessons_data();
    void reportsLessons();
};

void TestLessonCheck::reportsLessons_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("report");

    const QByteArray good = "Q1\r\n@a\r\nb\r\n#\r\n#\r\n#\r\n";
    QTest::newRow("clean") << good + good
                           << QByteArray("f.qk: 2 questions, Windows-1251, CR LF line ends, no problems\n");
    // An empty lesson was reported as clean before.
    QTest::newRow("empty file") << QByteArray()
                                << QByteArray("f.qk: 0 questions, Windows-1251, no line ends, 1 problem\n"
                                              "  the file holds no question\n");
    // The end mark comes straight after the byte order mark, so neither the "Q" nor its CR LF is
    // counted.
    QTest::newRow("only a byte order mark and an end mark")
        << QByteArray("\xef\xbb\xbf\x1a"
                      "Q\r\n")
        << QByteArray("f.qk: 0 questions, UTF-8 with byte order mark, "
                      "no line ends, 1 problem\n"
                      "  the file holds no question\n");
    QTest::newRow("invalid UTF-8 after a byte order mark")
        << "\xef\xbb\xbf" + good + "Q2\r\n@\xe0\xe1\r\nb\r\n#\r\n#\r\n#\r\n"
        << QByteArray("f.qk: 2 questions, UTF-8 with byte order mark, CR LF line ends, 1 problem\n"
                      "  line 8: the file starts with a UTF-8 byte order mark, but from this line on its text is not "
                      "UTF-8\n");
    // D0 starts a two-byte character but is the last byte, so the fault shows only when the input
    // ends.
    QTest::newRow("byte order mark, text ends inside a character")
        << QByteArray("\xef\xbb\xbfQ\n@a\nb\n#\n#\n#\xd0")
        << QByteArray("f.qk: 1 question, UTF-8 with byte order mark, LF line ends, 1 problem\n"
                      "  line 6: the file starts with a UTF-8 byte order mark, but from this line on its text is not "
                      "UTF-8\n");
    QTest::newRow("a CR alone in a file of LF line ends")
        << QByteArray("Q\n@a\nb\n#\n#\n#\nQ2\n@a\rb\n#\n#\n#\n")
        << QByteArray("f.qk: 1 question, Windows-1251, CR line ends, 3 problems\n"
                      "  line 8: this line ends with CR, the lines before it with LF alone: the line ends are mixed, "
                      "and every line is read as ending at CR\n"
                      "  question 1, line 1: no answer is marked with \"@\"\n"
                      "  question 1, line 1: the file ends after 2 of the question's 6 lines\n");
    // Without a byte order mark the Cyrillic bytes make this UTF-8; rows of plain ASCII without
    // the mark are reported as Windows-1251.
    QTest::newRow("UTF-8 with LF") << QString::fromUtf8("Вопрос\n@да\nнет\n#\n#\n#\n").toUtf8()
                                   << QByteArray("f.qk: 1 question, UTF-8, LF line ends, no problems\n");
    QTest::newRow("byte order mark, CR alone")
        << QByteArray("\xef\xbb\xbfQ\r@a\rb\r#\r#\r#\r")
        << QByteArray("f.qk: 1 question, UTF-8 with byte order mark, CR line ends, "
                      "no problems\n");
    // CR LF and a lone CR may be mixed without a problem, as both end a line at the CR. The last
    // "#" has no line end and still counts as the sixth line.
    QTest::newRow("mixed line ends") << QByteArray("Q\r\n@a\rb\r\n#\r#\r\n#")
                                     << QByteArray(
                                            "f.qk: 1 question, Windows-1251, CR LF and CR line ends, no problems\n");
    // A problem of a question as a whole is reported at its first line: 7 for question 2, 13 for
    // question 3.
    QTest::newRow("no marked answer, several marked")
        << good + "Q2\r\na\r\nb\r\n#\r\n#\r\n#\r\n" + "Q3\r\n@a\r\n@b\r\n@c\r\n#\r\n#\r\n"
        << QByteArray("f.qk: 3 questions, Windows-1251, CR LF line ends, 2 problems\n"
                      "  question 2, line 7: no answer is marked with \"@\"\n"
                      "  question 3, line 13: 3 answers are marked with \"@\"; only the last of them counts\n");
    QTest::newRow("too many blanks, empty question")
        << QByteArray("\r\n@a\r\n#\r\n#\r\n#\r\n#\r\n")
        << QByteArray("f.qk: 1 question, Windows-1251, CR LF line ends, 2 problems\n"
                      "  question 1, line 1: the question line is empty\n"
                      "  question 1, line 1: 4 of the 5 answer lines are \"#\"; "
                      "at most 3 may be\n");
    QTest::newRow("cut line") << good + "Q2\r\n@a\r\n" + QByteArray(300, 'x') + "\r\n#\r\n#\r\n#\r\n"
                              << QByteArray(
                                     "f.qk: 2 questions, Windows-1251, CR LF line ends, 1 problem\n"
                                     "  question 2, line 9: the line has 300 bytes; only the first 200 are kept\n");
    // A single blank line after a full question begins another one, so it yields three problems at
    // once.
    QTest::newRow("short last group, trailing blank line")
        << good + "\r\n"
        << QByteArray("f.qk: 2 questions, Windows-1251, CR LF line ends, 3 problems\n"
                      "  question 2, line 7: the question line is empty\n"
                      "  question 2, line 7: no answer is marked with \"@\"\n"
                      "  question 2, line 7: the file ends after 1 of the question's 6 lines\n");
    // Reading stops at byte 26, so the text after it does not become a short second question.
    QTest::newRow("byte 26 ends the lesson")
        << good + "\x1a" + "garbage\r\n"
        << QByteArray("f.qk: 1 question, Windows-1251, CR LF line ends, no problems\n");
}

void TestLessonCheck::reportsLessons()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, report);
    QCOMPARE(QByteArray::fromStdString(FormatReport("f.qk", CheckLesson(Std(bytes)))), report);

    // In small pieces (a CR may then come after lines already read at LF), and with the
    // problems taken from the sink as they are found.
    const std::string whole = Std(bytes);
    // Pieces of one byte part each CR from its LF and split the byte order mark.
    for (const std::size_t piece : {1, 4}) {
        TMemorySource source(whole, piece);
        std::string found;
        const TLessonReport streamed = CheckLesson(
            source, [&found](const TLessonProblem &problem) { found += FormatProblem(problem); }, 1);
        // The header is formatted after the check because its counts are known only then, yet it
        // stands first in the text. It must still count the problems that went to the sink.
        QCOMPARE(QByteArray::fromStdString(FormatReportHeader("f.qk", streamed) + found), report);
    }
}

// The class has Q_OBJECT in a .cpp file, so the moc output is included below, after the class is
// defined. The APPLESS form creates no application object.
QTEST_APPLESS_MAIN(TestLessonCheck)
#include "tst_lessoncheck.moc"
