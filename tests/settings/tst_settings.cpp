// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/LessonState.h"
#include "runtime/Errors.h"
#include "settings/Settings.h"
#include "support/TestText.h"

#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quenlark;
using quenlark::test::ReadSettingsFile;
using quenlark::test::SettingsFilePath;
using quenlark::test::UseConfigFolder;
using quenlark::test::WriteSettingsFile;
using quenlark::test::Bytes;
using quenlark::test::Std;

class TestSettings final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void firstStartCreatesDefaults();
    void existingFileIsKept();
    void readsFiles_data();
    void readsFiles();
    void failedReadKeepsTheSettings_data();
    void failedReadKeepsTheSettings();
    void writesTheTwoLines_data();
    void writesTheTwoLines();
    void writingKeepsALinkedFile();
    void failedWriteKeepsTheOldFile_data();
    void failedWriteKeepsTheOldFile();
    void unusablePaths_data();
    void unusablePaths();
    void pathFollowsTheConfigurationFolder();

private:
    std::unique_ptr<QTemporaryDir> m_home;
    QString m_path;
};

void TestSettings::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    UseConfigFolder(*m_home);
    m_path = SettingsFilePath(*m_home);
}

void TestSettings::firstStartCreatesDefaults()
{
    TLessonState state;
    EnsureSettingsFile(state);
    QCOMPARE(ReadSettingsFile(*m_home), QByteArray("true\r\n200\r\n"));
    QCOMPARE(state.RemainingCount, 200);
    QCOMPARE(QByteArray::fromStdString(state.OrderMode), QByteArray("Random"));
    QVERIFY(state.RandomFlag.empty());

    ReadFromFile(state);
    QCOMPARE(QByteArray::fromStdString(state.RandomFlag), QByteArray("true"));
    QCOMPARE(QByteArray::fromStdString(state.SettingsPath), QFile::encodeName(m_path));
}

void TestSettings::existingFileIsKept()
{
    WriteSettingsFile(*m_home, "false\r\n35\r\n");
    TLessonState state;
    EnsureSettingsFile(state);
    QCOMPARE(ReadSettingsFile(*m_home), QByteArray("false\r\n35\r\n"));
    QCOMPARE(state.RemainingCount, 0);
    QVERIFY(state.OrderMode.empty());
}

void TestSettings::readsFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("randomFlag");
    QTest::addColumn<QByteArray>("orderMode");
    QTest::addColumn<int>("remaining");
    QTest::addColumn<QByteArray>("message");

    // Before each read: OrderMode "Earlier", RemainingCount 77, RandomFlag "old".
    QTest::newRow("defaults") << QByteArray("true\r\n200\r\n") << QByteArray("true") << QByteArray("Random") << 200
                              << QByteArray();
    QTest::newRow("file order") << QByteArray("false\r\n35\r\n") << QByteArray("false") << QByteArray("GoLesson") << 35
                                << QByteArray();
    QTest::newRow("True") << QByteArray("True\r\n5\r\n") << QByteArray("True") << QByteArray("Earlier") << 5
                          << QByteArray();
    QTest::newRow("TRUE") << QByteArray("TRUE\r\n5") << QByteArray("TRUE") << QByteArray("Earlier") << 5 << QByteArray();
    QTest::newRow("yes") << QByteArray("yes\r\n5") << QByteArray("yes") << QByteArray("Earlier") << 5 << QByteArray();
    QTest::newRow("true and a space") << QByteArray("true \r\n5") << QByteArray("true ") << QByteArray("Earlier") << 5
                                      << QByteArray();
    QTest::newRow("spaces and zeros") << QByteArray("true\r\n  007\r\n") << QByteArray("true") << QByteArray("Random")
                                      << 7 << QByteArray();
    QTest::newRow("plus") << QByteArray("true\r\n+15") << QByteArray("true") << QByteArray("Random") << 15 << QByteArray();
    QTest::newRow("negative") << QByteArray("true\r\n-5") << QByteArray("true") << QByteArray("Random") << -5
                              << QByteArray();
    QTest::newRow("hexadecimal") << QByteArray("true\r\n$C8") << QByteArray("true") << QByteArray("Random") << 200
                                 << QByteArray();
    QTest::newRow("highest") << QByteArray("true\r\n2147483647") << QByteArray("true") << QByteArray("Random")
                             << 2147483647 << QByteArray();
    QTest::newRow("third line ignored") << QByteArray("false\r\n3\r\nrubbish\r\n") << QByteArray("false")
                                        << QByteArray("GoLesson") << 3 << QByteArray();
    QTest::newRow("CR alone") << QByteArray("false\r3\r") << QByteArray("false") << QByteArray("GoLesson") << 3
                              << QByteArray();
    QTest::newRow("LF alone, written on Unix") << QByteArray("false\n12\n") << QByteArray("false")
                                               << QByteArray("GoLesson") << 12 << QByteArray();
    QTest::newRow("byte 26 ends the text") << QByteArray("true\r\n4\x1a" "5\r\n") << QByteArray("true")
                                           << QByteArray("Random") << 4 << QByteArray();

    const auto failure = [](const QByteArray &line2) { return "'" + line2 + "' is not a valid integer value"; };
    QTest::newRow("space after the number") << QByteArray("true\r\n200 \r\n") << QByteArray("true")
                                            << QByteArray("Earlier") << 77 << failure("200 ");
    QTest::newRow("2e2") << QByteArray("false\r\n2e2") << QByteArray("false") << QByteArray("Earlier") << 77
                         << failure("2e2");
    QTest::newRow("abc") << QByteArray("true\r\nabc") << QByteArray("true") << QByteArray("Earlier") << 77
                         << failure("abc");
    QTest::newRow("empty line 2") << QByteArray("true\r\n\r\n") << QByteArray("true") << QByteArray("Earlier") << 77
                                  << failure("");
    QTest::newRow("one line only") << QByteArray("true") << QByteArray("true") << QByteArray("Earlier") << 77
                                   << failure("");
    QTest::newRow("empty file") << QByteArray() << QByteArray() << QByteArray("Earlier") << 77 << failure("");
    QTest::newRow("dollar alone") << QByteArray("true\r\n$") << QByteArray("true") << QByteArray("Earlier") << 77
                                  << failure("$");
    QTest::newRow("sign alone") << QByteArray("true\r\n-") << QByteArray("true") << QByteArray("Earlier") << 77
                                << failure("-");
    QTest::newRow("2147483648") << QByteArray("true\r\n2147483648") << QByteArray("true") << QByteArray("Earlier")
                                << 77 << failure("2147483648");
    QTest::newRow("-2147483648") << QByteArray("true\r\n-2147483648") << QByteArray("true") << QByteArray("Earlier")
                                 << 77 << failure("-2147483648");
    QTest::newRow("NUL bytes") << QByteArray("tr\0ue\r\n1\0", 9) << QByteArray("tr\0ue", 5) << QByteArray("Earlier")
                               << 77 << failure(QByteArray("1\0", 2));
    QTest::newRow("huge first line") << QByteArray(1 << 20, 'x') + "\r\n9" << QByteArray(1 << 20, 'x')
                                     << QByteArray("Earlier") << 9 << QByteArray();
}

void TestSettings::readsFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, randomFlag);
    QFETCH(QByteArray, orderMode);
    QFETCH(int, remaining);
    QFETCH(QByteArray, message);

    WriteSettingsFile(*m_home, bytes);
    TLessonState state;
    state.OrderMode = "Earlier";
    state.RemainingCount = 77;
    state.RandomFlag = "old";
    try {
        ReadFromFile(state);
        QVERIFY2(message.isEmpty(), "the read did not fail");
    } catch (const ConvertError &error) {
        QCOMPARE(quenlark::test::Bytes(error.message()), message);
    }
    QCOMPARE(Bytes(state.RandomFlag), randomFlag);
    QCOMPARE(Bytes(state.OrderMode), orderMode);
    QCOMPARE(state.RemainingCount, remaining);
}

void TestSettings::failedReadKeepsTheSettings_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QByteArray>("message");

    // Where the settings path leads: nowhere, or to a file that opens but whose read fails
    // (the kernel refuses to read this one at offset 0).
    QTest::newRow("missing") << QString() << QByteArray("File not found");
    QTest::newRow("read fails") << "/proc/self/mem" << QByteArray("I/O error 5");
}

void TestSettings::failedReadKeepsTheSettings()
{
    QFETCH(QString, target);
    QFETCH(QByteArray, message);

    if (!target.isEmpty()) {
        QVERIFY(QDir().mkpath(m_home->filePath("quenlark")));
        QVERIFY(QFile::link(target, m_path));
    }
    TLessonState state;
    state.OrderMode = "GoLesson";
    state.RemainingCount = 12;
    state.RandomFlag = "false";
    try {
        ReadFromFile(state);
        QFAIL("the settings file was read");
    } catch (const InOutError &error) {
        QCOMPARE(quenlark::test::Bytes(error.message()), message);
    }
    QCOMPARE(Bytes(state.OrderMode), QByteArray("GoLesson"));
    QCOMPARE(state.RemainingCount, 12);
    QCOMPARE(Bytes(state.RandomFlag), QByteArray("false"));
}

void TestSettings::writesTheTwoLines_data()
{
    QTest::addColumn<bool>("randomOrder");
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("file order, 20000") << false << 20000 << QByteArray("false\r\n20000\r\n");
    QTest::newRow("random, 0") << true << 0 << QByteArray("true\r\n0\r\n");
    QTest::newRow("negative") << true << -7 << QByteArray("true\r\n-7\r\n");
}

void TestSettings::writesTheTwoLines()
{
    QFETCH(bool, randomOrder);
    QFETCH(int, count);
    QFETCH(QByteArray, bytes);

    WriteSettingsFile(*m_home, "true\r\n200\r\n");
    TLessonState state;
    state.RemainingCount = 5;
    WriteSettings(state, randomOrder, count);
    QCOMPARE(ReadSettingsFile(*m_home), bytes);
    QCOMPARE(state.RemainingCount, 5);
    QVERIFY(state.OrderMode.empty());
    QCOMPARE(QDir(m_home->filePath("quenlark")).entryList(QDir::Files), QStringList{"qk.ini"});
}

void TestSettings::writingKeepsALinkedFile()
{
    // Settings kept elsewhere, with a link in the configuration folder.
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath("qk.ini");
    QFile file(target);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("true\r\n200\r\n");
    file.close();
    QVERIFY(QDir().mkpath(m_home->filePath("quenlark")));
    QVERIFY(QFile::link(target, m_path));

    TLessonState state;
    WriteSettings(state, false, 9);
    QVERIFY(QFileInfo(m_path).isSymLink());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("false\r\n9\r\n"));
}

void TestSettings::failedWriteKeepsTheOldFile_data()
{
    QTest::addColumn<QByteArray>("before");

    // A rewrite by the parameters dialog, and the creation of the defaults at start-up,
    // which must not leave a half-written file behind (every later read would fail on it).
    QTest::newRow("rewrite") << QByteArray("false\r\n35\r\n");
    QTest::newRow("creation") << QByteArray();
}

void TestSettings::failedWriteKeepsTheOldFile()
{
    QFETCH(QByteArray, before);
    if (!before.isNull())
        WriteSettingsFile(*m_home, before);

    // A child process that may write only a few bytes to any file: the write stops halfway.
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4, 4};
        setrlimit(RLIMIT_FSIZE, &limit);
        try {
            TLessonState state;
            if (before.isNull())
                EnsureSettingsFile(state);
            else
                WriteSettings(state, true, 123456789);
        } catch (const InOutError &error) {
            _exit(error.code() == EFBIG ? 42 : 1);
        }
        _exit(0);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 42);

    const QStringList files = QDir(m_home->filePath("quenlark")).entryList(QDir::Files | QDir::Hidden);
    if (before.isNull()) {
        QCOMPARE(files, QStringList{});
    } else {
        QCOMPARE(ReadSettingsFile(*m_home), before);
        QCOMPARE(files, QStringList{"qk.ini"});
    }
}

void TestSettings::unusablePaths_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<bool>("isFolder");
    QTest::addColumn<QByteArray>("message");

    QTest::newRow("settings path is a folder") << "quenlark/qk.ini" << true << QByteArray("File access denied");
    QTest::newRow("settings folder is a file") << "quenlark" << false << QByteArray("Invalid filename");
}

void TestSettings::unusablePaths()
{
    QFETCH(QString, obstacle);
    QFETCH(bool, isFolder);
    QFETCH(QByteArray, message);

    const QString path = m_home->filePath(obstacle);
    if (isFolder) {
        QVERIFY(QDir().mkpath(path));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    TLessonState state;
    const auto expectFailure = [&](const auto &operation) {
        try {
            operation();
            QFAIL("the operation succeeded");
        } catch (const InOutError &error) {
            QCOMPARE(quenlark::test::Bytes(error.message()), message);
        }
    };
    expectFailure([&] { EnsureSettingsFile(state); });
    expectFailure([&] { ReadFromFile(state); });
    expectFailure([&] { WriteSettings(state, true, 1); });
    QCOMPARE(QFileInfo(path).isDir(), isFolder);
    QCOMPARE(state.RemainingCount, 0);
    QVERIFY(state.OrderMode.empty());
}

void TestSettings::pathFollowsTheConfigurationFolder()
{
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));

    qputenv("XDG_CONFIG_HOME", "relative/config");
    QCOMPARE(Bytes(SettingsPath()), QFile::encodeName(home.filePath(".config/quenlark/qk.ini")));
    qunsetenv("XDG_CONFIG_HOME");
    QCOMPARE(Bytes(SettingsPath()), QFile::encodeName(home.filePath(".config/quenlark/qk.ini")));

    TLessonState state;
    EnsureSettingsFile(state);
    QVERIFY(QFile::exists(home.filePath(".config/quenlark/qk.ini")));
    qputenv("HOME", oldHome);
}

QTEST_APPLESS_MAIN(TestSettings)
#include "tst_settings.moc"
