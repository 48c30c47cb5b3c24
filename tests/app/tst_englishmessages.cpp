// SPDX-License-Identifier: GPL-3.0-or-later
// The command line's words for what the core reports as kinds and data.
#include "app/Messages.h"
#include "support/TestText.h"

#include <QTest>

#include <cerrno>

using namespace quenlark;
using quenlark::test::Bytes;
using quenlark::test::Std;

// Pins the exact English that ErrorText gives for an error's kind and data, and that LineEndNames
// gives for three line-end flags. QTest runs each _data function first and then its test slot once
// per row, so the two are tied by name and by the column names they share. The rows hold plain
// values and open no file; the paths in them serve only as text to be quoted in a message.
class TestEnglishMessages final : public QObject
{
    Q_OBJECT

private slots:
    void namesFailures_data();
    void namesFailures();
    void namesLineEnds_data();
    void namesLineEnds();
};

// Values are streamed in the order the columns are added, and each must have its column's exact
// type, hence the explicit qint64 and QByteArray around literals. What number, text and detail
// mean depends on the kind; a row leaves the ones its sentence does not use at 0 or empty.
void TestEnglishMessages::namesFailures_data()
{
    QTest::addColumn<TErrorKind>("kind");
    QTest::addColumn<qint64>("number");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("detail");
    QTest::addColumn<QByteArray>("message");

    const QByteArray file = "/h/history.sqlite";
    // Here number is the wait in seconds: 3 becomes "3 s".
    QTest::newRow("busy") << TErrorKind::HistoryBusy << qint64(3) << file << QByteArray() << QByteArray()
                          << QByteArray("The history file /h/history.sqlite stayed locked for 3 s; the lesson is not "
                                        "recorded");
    // Text is the step that failed and detail the reason, joined as "(open: disk I/O error)".
    QTest::newRow("unusable") << TErrorKind::HistoryUnusable << qint64(0) << file << QByteArray("open")
                              << QByteArray("disk I/O error")
                              << QByteArray("The history file /h/history.sqlite cannot be used (open: disk I/O "
                                            "error); the lesson is not recorded");
    // Path is where the file is and text where it was to go; detail alone fills the parentheses.
    QTest::newRow("not moved") << TErrorKind::HistoryNotMoved << qint64(0) << file << QByteArray("/h/aside")
                               << QByteArray("Disk full")
                               << QByteArray("The damaged history file /h/history.sqlite cannot be moved to /h/aside "
                                             "(Disk full)");
    // The question number is printed as given, 7 as "Question 7", with no shift from a zero-based
    // index.
    QTest::newRow("not in the encoding") << TErrorKind::NotInEncoding << qint64(7) << QByteArray() << QByteArray()
                                         << QByteArray()
                                         << QByteArray("Question 7 holds characters that Windows-1251 has no byte for");
    // For WriteFailed the number is an errno value, and the text "backup" makes the sentence begin
    // "The backup" instead of "The file".
    QTest::newRow("backup in the way") << TErrorKind::WriteFailed << qint64(EISDIR) << QByteArray("/h/l.qk~")
                                       << QByteArray("backup") << QByteArray()
                                       << QByteArray("The backup /h/l.qk~ was not written: it is a folder");
    QTest::newRow("file too large") << TErrorKind::WriteFailed << qint64(EFBIG) << QByteArray("/h/l.qk") << QByteArray()
                                    << QByteArray()
                                    << QByteArray("The file /h/l.qk was not written: the file would pass the file size "
                                                  "limit");
    // The failures of reading keep the core's own text.
    QTest::newRow("named pipe") << TErrorKind::NotRegularFile << qint64(0) << QByteArray() << QByteArray("fifo")
                                << QByteArray() << QByteArray("Not a regular file: a named pipe (FIFO)");
    // Text is a keyword, not wording to print: "block" selects "a block device".
    QTest::newRow("block device") << TErrorKind::NotRegularFile << qint64(0) << QByteArray() << QByteArray("block")
                                  << QByteArray() << QByteArray("Not a regular file: a block device");
    QTest::newRow("too many questions") << TErrorKind::TooManyQuestions << qint64(0) << QByteArray() << QByteArray()
                                        << QByteArray()
                                        << QByteArray("The lesson has more questions than the trainer can hold");
    // The 4 is not read as an errno, unlike in the WriteFailed rows.
    QTest::newRow("file operation") << TErrorKind::InOut << qint64(4) << QByteArray() << QByteArray() << QByteArray()
                                    << QByteArray("Too many open files");
}

void TestEnglishMessages::namesFailures()
{
    QFETCH(TErrorKind, kind);
    QFETCH(qint64, number);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, detail);
    QFETCH(QByteArray, message);
    // Designated initializers must keep the order in which the members are declared, or this does
    // not compile.
    const Error error(kind, {.Number = number, .Path = Std(path), .Text = Std(text), .Detail = Std(detail)});
    QCOMPARE(Bytes(ErrorText(error)), message);
}

void TestEnglishMessages::namesLineEnds_data()
{
    QTest::addColumn<bool>("crLf");
    QTest::addColumn<bool>("cr");
    QTest::addColumn<bool>("lf");
    QTest::addColumn<QByteArray>("names");

    // With no flag set the result is still a full phrase, not an empty string.
    QTest::newRow("none") << false << false << false << QByteArray("no line ends");
    QTest::newRow("CR LF") << true << false << false << QByteArray("CR LF line ends");
    // Separate CR and LF flags are joined by "and", which keeps them distinct from the pair "CR
    // LF" in the row above.
    QTest::newRow("CR and LF") << false << true << true << QByteArray("CR and LF line ends");
    QTest::newRow("all three") << true << true << true << QByteArray("CR LF and CR and LF line ends");
}

void TestEnglishMessages::namesLineEnds()
{
    QFETCH(bool, crLf);
    QFETCH(bool, cr);
    QFETCH(bool, lf);
    QFETCH(QByteArray, names);
    // The braces fill by position and all three are bool, so a changed order would still compile.
    QCOMPARE(Bytes(LineEndNames({crLf, cr, lf})), names);
}

QTEST_APPLESS_MAIN(TestEnglishMessages)
#include "tst_englishmessages.moc"
