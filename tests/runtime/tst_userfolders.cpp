// SPDX-License-Identifier: GPL-3.0-or-later
// The settings and the history find the user's folders by one rule: an environment variable
// counts only when it holds an absolute path.
#include "history/History.h"
#include "settings/Settings.h"

#include <QtTest>

#include <pwd.h>
#include <unistd.h>

using namespace quenlark;

// Checks where the settings file and the history database are placed for different values of HOME,
// XDG_DATA_HOME and XDG_CONFIG_HOME. Each row gives the three values and the two expected paths.
// The test puts the values into the environment of its own process, asks SettingsPath and
// THistory::DefaultPath, restores the old values and then compares.
class TestUserFolders : public QObject
{
    Q_OBJECT

private slots:
    void settingsAndHistoryAgree_data();
    void settingsAndHistoryAgree();
};

void TestUserFolders::settingsAndHistoryAgree_data()
{
    QTest::addColumn<QByteArray>("home");
    QTest::addColumn<QByteArray>("dataHome");
    QTest::addColumn<QByteArray>("configHome");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("history");

    // A null value is unset; "<account>" is the home folder of the user's account.
    const QByteArray unset;
    QTest::newRow("absolute HOME") << QByteArray("/home/learner") << unset << unset
                                   << "/home/learner/.config/quenlark/qk.ini"
                                   << "/home/learner/.local/share/quenlark/history.sqlite";
    QTest::newRow("relative HOME") << QByteArray("relative/home") << unset << unset
                                   << "<account>/.config/quenlark/qk.ini"
                                   << "<account>/.local/share/quenlark/history.sqlite";
    QTest::newRow("dot as HOME") << QByteArray(".") << unset << unset << "<account>/.config/quenlark/qk.ini"
                                 << "<account>/.local/share/quenlark/history.sqlite";
    // An empty array is not a null one: here HOME is set to an empty string, while the next row
    // removes it. Both must lead to the account's folder.
    QTest::newRow("empty HOME") << QByteArray("") << unset << unset << "<account>/.config/quenlark/qk.ini"
                                << "<account>/.local/share/quenlark/history.sqlite";
    QTest::newRow("unset HOME") << unset << unset << unset << "<account>/.config/quenlark/qk.ini"
                                << "<account>/.local/share/quenlark/history.sqlite";
    // An absolute XDG folder takes the place of the whole ".config" or ".local/share" part, so
    // only "quenlark" and the file name are added to it.
    QTest::newRow("absolute XDG folders") << QByteArray("/home/learner") << QByteArray("/srv/data")
                                          << QByteArray("/srv/config") << "/srv/config/quenlark/qk.ini"
                                          << "/srv/data/quenlark/history.sqlite";
    QTest::newRow("relative XDG folders") << QByteArray("/home/learner") << QByteArray("data") << QByteArray("config")
                                          << "/home/learner/.config/quenlark/qk.ini"
                                          << "/home/learner/.local/share/quenlark/history.sqlite";
    QTest::newRow("empty XDG folders") << QByteArray("/home/learner") << QByteArray("") << QByteArray("")
                                       << "/home/learner/.config/quenlark/qk.ini"
                                       << "/home/learner/.local/share/quenlark/history.sqlite";
    // Each path needs HOME only when its own XDG variable does not count, so a relative HOME does
    // no harm here.
    QTest::newRow("absolute XDG folders, relative HOME") << QByteArray("relative/home") << QByteArray("/srv/data")
                                                         << QByteArray("/srv/config") << "/srv/config/quenlark/qk.ini"
                                                         << "/srv/data/quenlark/history.sqlite";
    // Both steps of the fallback are taken: the XDG value is dropped, then HOME, and the account's
    // folder is left.
    QTest::newRow("relative XDG folders and HOME") << QByteArray("relative/home") << QByteArray("data")
                                                   << QByteArray("config") << "<account>/.config/quenlark/qk.ini"
                                                   << "<account>/.local/share/quenlark/history.sqlite";
}

void TestUserFolders::settingsAndHistoryAgree()
{
    QFETCH(QByteArray, home);
    QFETCH(QByteArray, dataHome);
    QFETCH(QByteArray, configHome);
    QFETCH(QString, settings);
    QFETCH(QString, history);

    // getpwuid gives null when the user has no account entry, so this is checked before the folder
    // is read from it.
    const passwd *account = getpwuid(getuid());
    QVERIFY(account);
    // The folder is copied into a string at once, because the entry lies in storage that a later
    // lookup may overwrite.
    const QString accountHome = QFile::decodeName(account->pw_dir);
    settings.replace("<account>", accountHome);
    history.replace("<account>", accountHome);

    // qgetenv gives a null array for a variable that is not set, and the lambda below turns null
    // back into unset. A variable that was missing before the test is therefore missing again
    // afterwards, not left as an empty one.
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    const auto set = [](const char *name, const QByteArray &value) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    set("HOME", home);
    set("XDG_DATA_HOME", dataHome);
    set("XDG_CONFIG_HOME", configHome);
    // Both paths are fetched while the changed environment is in place, but compared after it is
    // restored. A failed QCOMPARE leaves the function at once, and would otherwise pass this row's
    // values on to the next rows.
    const std::string settingsPath = SettingsPath();
    const std::string historyPath = THistory::DefaultPath();
    set("HOME", oldHome);
    set("XDG_DATA_HOME", oldData);
    set("XDG_CONFIG_HOME", oldConfig);

    QCOMPARE(QFile::decodeName(settingsPath.c_str()), settings);
    QCOMPARE(QFile::decodeName(historyPath.c_str()), history);
}

QTEST_APPLESS_MAIN(TestUserFolders)
#include "tst_userfolders.moc"
