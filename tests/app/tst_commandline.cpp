// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/Process.h"
#include "support/TestText.h"

#include <QDirIterator>
#include <QTest>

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
