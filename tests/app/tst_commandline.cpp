// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/Process.h"
#include "support/TestText.h"

#include <QDirIterator>
#include <QTest>

#include <sys/stat.h>

namespace {

using Outcome = quenlark::test::ProcessOutcome;

Outcome Run(const QStringList &arguments)
{
    return quenlark::test::RunWithoutDisplay(QStringLiteral(QUENLARK_EXECUTABLE), arguments);
}

} // namespace

class TestCommandLine final : public QObject
{
    Q_OBJECT

private slots:
    void checksLessons_data();
    void checksLessons();
    void examplesAreClean();
    void printsEveryProblem();
    void reportThatCannotBeWritten_data();
    void reportThatCannotBeWritten();
    void helpAndVersion();
};

void TestCommandLine::checksLessons_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArrayList>("outLines");
    QTest::addColumn<QByteArray>("err");

    QTest::newRow("clean") << QStringList{"good.qk"} << 0
                           << QByteArrayList{"good.qk: 1 question, Windows-1251, CR LF line ends, no problems"}
                           << QByteArray();
    QTest::newRow("problems") << QStringList{"good.qk", "bad.qk"} << 1
                              << QByteArrayList{"good.qk: 1 question, Windows-1251, CR LF line ends, no problems",
                                                "bad.qk: 1 question, Windows-1251, LF line ends, 1 problem",
                                                "  question 1, line 1: no answer is marked with \"@\""}
                              << QByteArray();
    QTest::newRow("missing and a folder") << QStringList{"missing.qk", ".", "bad.qk"} << 2
                                          << QByteArrayList{"bad.qk: 1 question, Windows-1251, LF line ends, 1 problem",
                                                            "  question 1, line 1: no answer is marked with \"@\""}
                                          << QByteArray("missing.qk: File not found\n.: File access denied\n");
    QTest::newRow("binary") << QStringList{"binary.qk"} << 1
                            << QByteArrayList{"binary.qk: 1 question, Windows-1251, no line ends, 2 problems",
                                              "  question 1, line 1: no answer is marked with \"@\"",
                                              "  question 1, line 1: the file ends after 1 of the question's 6 lines"}
                            << QByteArray();
    QTest::newRow("named pipe, empty lesson") << QStringList{"pipe.qk", "empty.qk"} << 2
                                              << QByteArrayList{"empty.qk: 0 questions, Windows-1251, no line ends, 1 problem",
                                                                "  the file holds no question"}
                                              << QByteArray("pipe.qk: Not a regular file: a named pipe (FIFO)\n");
    QTest::newRow("no file") << QStringList{} << 2 << QByteArrayList{}
                             << QByteArray("quenlark: --check needs at least one lesson file\n");
}

void TestCommandLine::checksLessons()
{
    QFETCH(QStringList, files);
    QFETCH(int, status);
    QFETCH(QByteArrayList, outLines);
    QFETCH(QByteArray, err);

    QTemporaryDir dir;
    quenlark::test::WriteFile(dir, "good.qk", "Q\r\n@a\r\nb\r\n#\r\n#\r\n#\r\n");
    quenlark::test::WriteFile(dir, "bad.qk", "Q\na\nb\n#\n#\n#\n");
    quenlark::test::WriteFile(dir, "binary.qk", QByteArray("\x7f" "ELF\0\x01\x02", 7));
    quenlark::test::WriteFile(dir, "empty.qk", QByteArray());
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("pipe.qk")).constData(), 0600), 0);
    QVERIFY(QDir::setCurrent(dir.path()));

    const Outcome outcome = Run(QStringList{"--check"} + files);
    QCOMPARE(outcome.status, status);
    QCOMPARE(outcome.out, outLines.isEmpty() ? QByteArray() : outLines.join('\n') + '\n');
    QCOMPARE(outcome.err, err);
}

void TestCommandLine::examplesAreClean()
{
    QStringList lessons;
    QDirIterator found(QStringLiteral(QUENLARK_EXAMPLES), {"*.qk"});
    while (found.hasNext())
        lessons << found.next();
    QVERIFY(lessons.size() >= 3);
    const Outcome outcome = Run(QStringList{"--check"} + lessons);
    QCOMPARE(outcome.err, QByteArray());
    QCOMPARE(outcome.status, 0);
    QCOMPARE(outcome.out.count("no problems"), lessons.size());
}

void TestCommandLine::printsEveryProblem()
{
    // More problems than the check keeps: it reads the file again to print them all.
    QTemporaryDir dir;
    const int count = 2500;
    quenlark::test::WriteFile(dir, "many.qk", QByteArray("Q\na\nb\n#\n#\n#\n").repeated(count));
    const Outcome outcome = quenlark::test::RunWithoutDisplay(QStringLiteral(QUENLARK_EXECUTABLE),
                                                              {"--check", "many.qk"}, dir.path());
    QCOMPARE(outcome.status, 1);
    const QByteArrayList lines = outcome.out.split('\n');
    QCOMPARE(lines.size(), count + 2);
    QCOMPARE(lines.first(), QByteArray("many.qk: 2500 questions, Windows-1251, LF line ends, 2500 problems"));
    QCOMPARE(lines.at(count), QByteArray("  question 2500, line 14995: no answer is marked with \"@\""));
    QCOMPARE(outcome.err, QByteArray());
}

void TestCommandLine::reportThatCannotBeWritten_data()
{
    QTest::addColumn<QString>("redirect");
    QTest::addColumn<QByteArray>("err");

    QTest::newRow("disk full") << ">/dev/full" << QByteArray("quenlark: the report cannot be written: No space left on device\n");
    QTest::newRow("closed") << ">&-" << QByteArray("quenlark: the report cannot be written: Bad file descriptor\n");
    QTest::newRow("reader gone") << "| true" << QByteArray("quenlark: the report cannot be written: Broken pipe\n");
}

void TestCommandLine::reportThatCannotBeWritten()
{
    QFETCH(QString, redirect);
    QFETCH(QByteArray, err);

    QTemporaryDir dir;
    // Enough output that the reader of a pipe is gone before it is written.
    quenlark::test::WriteFile(dir, "bad.qk", QByteArray("Q\na\nb\n#\n#\n#\n").repeated(20000));
    const QString script = QStringLiteral("{ \"$0\" --check bad.qk bad.qk; echo \"status $?\" >&2; } %1").arg(redirect);
    const Outcome outcome = quenlark::test::RunWithoutDisplay(QStringLiteral("/bin/sh"),
                                                              {"-c", script, QStringLiteral(QUENLARK_EXECUTABLE)}, dir.path());
    QCOMPARE(outcome.err, err + "status 2\n");
}

void TestCommandLine::helpAndVersion()
{
    const Outcome version = Run({"--version"});
    QCOMPARE(version.status, 0);
    QCOMPARE(version.out, QByteArray("quenlark 1.0\n"));

    const Outcome help = Run({"--help"});
    QCOMPARE(help.status, 0);
    QVERIFY(help.out.startsWith("Usage: quenlark [LESSON.qk]\n"));

    const Outcome unknown = Run({"--frobnicate"});
    QCOMPARE(unknown.status, 2);
    QVERIFY(unknown.err.startsWith("quenlark: unknown option --frobnicate\n"));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
