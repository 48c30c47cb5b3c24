// SPDX-License-Identifier: GPL-3.0-or-later
// Builds the Debian package with CPack from this build tree, in a scratch folder, and checks
// what it holds, what it depends on, and that the program it installs works from there.

#include "support/LoadedObjects.h"
#include "support/Process.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// initTestCase deletes and rebuilds this whole folder, so nothing worth keeping may live there. It
// ends up with the package, whatever CPack leaves beside it, and the extracted tree.
const QString kScratch = QStringLiteral(QUENLARK_SCRATCH);
const QString kId = QStringLiteral("io.github.quenlark.Quenlark");

using Outcome = quenlark::test::ProcessOutcome;

// The installed program runs with no display, as it would in a package build.
Outcome Run(const QString &program, const QStringList &arguments, const QString &folder = {})
{
    return quenlark::test::RunWithoutDisplay(program, arguments, folder, 300000);
}

/// The package names of a Depends or Recommends field, without versions.
QStringList PackageNames(const QString &field)
{
    QStringList names;
    // Cuts each entry at its first space, so "libqt6core6 (>= 6.4), fonts-wine" gives
    // "libqt6core6" and "fonts-wine". Of alternatives such as "a | b" only "a" is kept, and an
    // empty field gives an empty list.
    for (const QString &item : field.split(',', Qt::SkipEmptyParts))
        names << item.trimmed().section(' ', 0, 0);
    return names;
}

} // namespace

// Qt Test runs initTestCase once, before the other slots, and skips them all if it fails. That
// step builds, lists and unpacks the package and fills the members; the tests only read them, so
// they do not depend on one another's order.
class TestDebianPackage final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void holdsTheProgramAndItsDesktopFiles_data();
    void holdsTheProgramAndItsDesktopFiles();
    void holdsNothingElse();
    void controlFields();
    void installedProgramChecksTheExamples();
    void installedProgramOpensItsWindow();
    void installedTreeIsValid();
    void passesDebiansChecker();
    void manualPageNamesEveryOption();
    void changelogIsOfThisVersion();

private:
    QString ControlField(const QString &name) const;

    QString m_deb;
    QMap<QString, QString> m_files; // path in the package to its tar listing line
    QString m_control;
    // Stands in for "/" of a machine with the package installed: the program is at m_root +
    // "/usr/bin/quenlark".
    QString m_root;
};

void TestDebianPackage::initTestCase()
{
    // A package left from an earlier run would break the check below for exactly one .deb, and old
    // extracted files could hide ones now missing. Removing a folder that does not exist counts as
    // success.
    QVERIFY(QDir(kScratch).removeRecursively());
    QVERIFY(QDir().mkpath(kScratch));
    const Outcome cpack =
        Run(QStringLiteral(QUENLARK_CPACK),
            {"-G", "DEB", "--config", QStringLiteral(QUENLARK_CPACK_CONFIG), "-B", kScratch}, kScratch);
    QVERIFY2(cpack.status == 0, (cpack.out + cpack.err).constData());

    // The architecture is part of the file name, so dpkg is asked for it: version 1.2.0 on amd64
    // must give quenlark_1.2.0_amd64.deb.
    const Outcome architecture = Run("dpkg", {"--print-architecture"});
    QCOMPARE(architecture.status, 0);
    const QString expectedName =
        QString("quenlark_%1_%2.deb").arg(QUENLARK_VERSION, QString::fromUtf8(architecture.out.trimmed()));
    // Comparing the whole list makes a misnamed package fail, and a second one too, such as one
    // split off by component.
    QCOMPARE(QDir(kScratch).entryList({"*.deb"}, QDir::Files), QStringList {expectedName});
    m_deb = QDir(kScratch).filePath(expectedName);

    // Each line reads like "-rwxr-xr-x root/root 1234 ... ./usr/bin/quenlark". The text after the
    // last space becomes the key, which relies on packaged paths having no spaces.
    const Outcome contents = Run("dpkg-deb", {"--contents", m_deb});
    QVERIFY2(contents.status == 0, contents.err.constData());
    for (const QString &line : QString::fromUtf8(contents.out).split('\n', Qt::SkipEmptyParts))
        m_files.insert(line.section(' ', -1), line);

    // With no field named, dpkg-deb prints the whole control file, which ControlField then
    // searches.
    const Outcome control = Run("dpkg-deb", {"--field", m_deb});
    QVERIFY2(control.status == 0, control.err.constData());
    m_control = QString::fromUtf8(control.out);

    m_root = QDir(kScratch).filePath("root");
    // Extracting only unpacks the files: it runs no maintainer scripts, needs no root rights and
    // leaves the system's package database alone.
    const Outcome extract = Run("dpkg-deb", {"--extract", m_deb, m_root});
    QVERIFY2(extract.status == 0, extract.err.constData());
}

QString TestDebianPackage::ControlField(const QString &name) const
{
    // The multiline option lets ^ and $ match at each line, so "Depends" does not match inside
    // "Pre-Depends". Only the field's first line is captured, which for Description is the
    // synopsis. A missing field gives an empty string.
    const QRegularExpression field("^" + QRegularExpression::escape(name) + ": (.*)$",
                                   QRegularExpression::MultilineOption);
    return field.match(m_control).captured(1);
}

void TestDebianPackage::holdsTheProgramAndItsDesktopFiles_data()
{
    QTest::addColumn<QString>("path");
    // The mode is the start of the tar line, type character included, so a folder or symbolic link
    // at the path fails too.
    QTest::addColumn<QString>("mode");
    QTest::newRow("program") << "./usr/bin/quenlark"
                             << "-rwxr-xr-x";
    QTest::newRow("window module") << "./usr/libexec/quenlark/quenlark-window.so"
                                   << "-rw-r--r--";
    QTest::newRow("desktop entry") << "./usr/share/applications/" + kId + ".desktop"
                                   << "-rw-r--r--";
    QTest::newRow("MIME package") << "./usr/share/mime/packages/" + kId + ".xml"
                                  << "-rw-r--r--";
    QTest::newRow("metainfo") << "./usr/share/metainfo/" + kId + ".metainfo.xml"
                              << "-rw-r--r--";
    QTest::newRow("scalable icon") << "./usr/share/icons/hicolor/scalable/apps/" + kId + ".svg"
                                   << "-rw-r--r--";
    // The first arg() fills both %1 places, so 16 gives 16x16, and the second puts the id into %2.
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        QTest::addRow("icon %d", size) << QString("./usr/share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(kId)
                                       << "-rw-r--r--";
    QTest::newRow("copyright") << "./usr/share/doc/quenlark/copyright"
                               << "-rw-r--r--";
    QTest::newRow("changelog") << "./usr/share/doc/quenlark/changelog.gz"
                               << "-rw-r--r--";
    QTest::newRow("manual page") << "./usr/share/man/man1/quenlark.1.gz"
                                 << "-rw-r--r--";
    for (const char *lesson : {"format-help.qk", "russian-english.qk", "russian-english.utf8.qk"})
        QTest::addRow("%s", lesson) << QString("./usr/share/quenlark/examples/") + lesson << "-rw-r--r--";
}

void TestDebianPackage::holdsTheProgramAndItsDesktopFiles()
{
    QFETCH(QString, path);
    QFETCH(QString, mode);
    QVERIFY2(m_files.contains(path), qPrintable(QStringList(m_files.keys()).join('\n')));
    // Ownership is checked along with the mode, since files built by an ordinary user must still
    // install as root's.
    QVERIFY2(m_files.value(path).startsWith(mode + " root/root "), qPrintable(m_files.value(path)));
}

void TestDebianPackage::holdsNothingElse()
{
    // No libraries, headers or test programs: 1 program and its window module, 4 desktop files,
    // 8 PNGs, 3 lessons, the copyright file, the changelog and the manual page.
    QStringList files;
    for (auto it = m_files.cbegin(); it != m_files.cend(); ++it) {
        // Only folders are left out; a symbolic link, whose line starts with 'l', would count as a
        // file.
        if (!it.value().startsWith('d'))
            files << it.key();
    }
    // 2 + 4 + 8 + 3 + 1 + 1 + 1 = 20, the same as the rows of holdsTheProgramAndItsDesktopFiles. A
    // newly installed file needs a row there and a higher count here.
    QCOMPARE(files.size(), 20);
}

void TestDebianPackage::controlFields()
{
    QCOMPARE(ControlField("Package"), QString("quenlark"));
    QCOMPARE(ControlField("Version"), QString(QUENLARK_VERSION));
    QCOMPARE(ControlField("Section"), QString("education"));
    QVERIFY(!ControlField("Maintainer").isEmpty());
    QVERIFY(!ControlField("Description").isEmpty());

    const QStringList depends = PackageNames(ControlField("Depends"));
    // Whole names are compared, so a package whose name merely begins with "libqt6core6" does not
    // count. Version limits are not looked at.
    for (const char *package : {"fonts-wine", "libqt6core6", "libqt6gui6", "libqt6widgets6"})
        QVERIFY2(depends.contains(package), qPrintable(package + QString(" not in ") + depends.join(", ")));
    QVERIFY(PackageNames(ControlField("Recommends")).contains("qt6-translations-l10n"));
}

void TestDebianPackage::installedProgramChecksTheExamples()
{
    const QString examples = m_root + "/usr/share/quenlark/examples";
    QStringList lessons;
    QDirIterator found(examples, {"*.qk"}, QDir::Files);
    while (found.hasNext())
        lessons << found.next();
    // Ensures the run below really gets three lessons; the order in which the iterator finds them
    // does not matter.
    QCOMPARE(lessons.size(), 3);

    const Outcome check = Run(m_root + "/usr/bin/quenlark", QStringList {"--check"} + lessons);
    // Compared before the status, so that a failure shows the program's own message.
    QCOMPARE(check.err, QByteArray());
    QCOMPARE(check.status, 0);
    QCOMPARE(check.out.count("no problems"), 3);

    const Outcome version = Run(m_root + "/usr/bin/quenlark", {"--version"});
    QCOMPARE(version.out, QByteArray("quenlark " QUENLARK_VERSION "\n"));
}

void TestDebianPackage::installedProgramOpensItsWindow()
{
    // The installed program finds the installed window module, not the one of the build tree.
    const quenlark::test::LoadedObjects loaded = quenlark::test::LoadedObjectsOf(m_root + "/usr/bin/quenlark", {});
    QVERIFY2(loaded.applicationStarted, qPrintable(loaded.files.join('\n')));
    // Paths are compared as text, so the ".." step from the program's folder has to stay in the
    // expected one.
    QVERIFY2(loaded.files.contains(m_root + "/usr/bin/../libexec/quenlark/quenlark-window.so"),
             qPrintable(loaded.files.join('\n')));

    // Checking the examples maps no Qt library.
    const quenlark::test::LoadedObjects check = quenlark::test::LoadedObjectsOf(
        m_root + "/usr/bin/quenlark", {"--check", m_root + "/usr/share/quenlark/examples/russian-english.qk"});
    // A program that failed early might also have mapped no Qt library, so the status is checked
    // first.
    QCOMPARE(check.status, 0);
    QVERIFY2(check.files.filter("libQt").isEmpty(), qPrintable(check.files.join('\n')));
}

void TestDebianPackage::installedTreeIsValid()
{
    // appstreamcli finds the metainfo in the tree and the desktop entry it launches.
    const Outcome tree = Run("appstreamcli", {"validate-tree", "--no-net", "--strict", m_root});
    QVERIFY2(tree.status == 0, (tree.out + tree.err).constData());
    // The status does not tell which files were looked at; the output must name this one.
    QVERIFY2(tree.out.contains(kId.toUtf8() + ".metainfo.xml"), tree.out.constData());

    const Outcome desktop = Run("desktop-file-validate", {m_root + "/usr/share/applications/" + kId + ".desktop"});
    // The tool can print hints and still exit with 0, so any output at all fails.
    QCOMPARE(desktop.out + desktop.err, QByteArray());
    QCOMPARE(desktop.status, 0);
}

void TestDebianPackage::passesDebiansChecker()
{
    // Every error and every warning fails; informational tags are not shown. lintian leaves caches
    // of its own in TMPDIR: it gets a folder of the test's, removed with it.
    const QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QByteArray tmpdir = qgetenv("TMPDIR");
    // qgetenv returns an empty value both for an unset and for an empty variable; this flag tells
    // them apart when restoring.
    const bool hadTmpdir = qEnvironmentVariableIsSet("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(scratch.path()));
    const Outcome lintian = Run("lintian", {"--fail-on", "error,warning", "--no-tag-display-limit", m_deb});
    // Restored before the first check on the result: a failing check returns at once and would
    // leave later tests with a TMPDIR that no longer exists.
    if (hadTmpdir)
        qputenv("TMPDIR", tmpdir);
    else
        qunsetenv("TMPDIR");
    const QString report = QString::fromUtf8(lintian.out + lintian.err);
    QStringList findings;
    for (const QString &line : report.split('\n', Qt::SkipEmptyParts)) {
        if (line.startsWith("E: ") || line.startsWith("W: "))
            findings << line;
    }
    QVERIFY2(findings.isEmpty(), qPrintable(findings.join('\n')));
    // Catches a run that failed without an E: or W: line, for instance when lintian could not
    // start.
    QVERIFY2(lintian.status == 0, qPrintable(report));
}

void TestDebianPackage::manualPageNamesEveryOption()
{
    const Outcome help = Run(m_root + "/usr/bin/quenlark", {"--help"});
    QCOMPARE(help.status, 0);
    QStringList options;
    // A dash counts only at the start or after white space, so "-h, --help" gives both options,
    // while "quenlark-window" gives none.
    const QRegularExpression option("(?:^|\\s)(--?[a-z][a-z-]*)");
    for (auto it = option.globalMatch(QString::fromUtf8(help.out)); it.hasNext();)
        options << it.next().captured(1);
    options.removeDuplicates();
    // Without this, help text yielding no options would let the loop below pass with nothing
    // compared.
    QVERIFY2(options.contains("--check"), qPrintable(options.join(' ')));

    const Outcome page = Run("gzip", {"-dc", m_root + "/usr/share/man/man1/quenlark.1.gz"});
    QCOMPARE(page.status, 0);
    // roff writes a minus in an option as "\-".
    const QString text = QString::fromUtf8(page.out).replace("\\-", "-");
    QVERIFY2(text.contains(".TH QUENLARK \"1\""), qPrintable(text.left(400)));
    for (const QString &name : options)
        QVERIFY2(text.contains(name), qPrintable(name + " is not in the manual page"));
}

void TestDebianPackage::changelogIsOfThisVersion()
{
    const Outcome changelog = Run("gzip", {"-dc", m_root + "/usr/share/doc/quenlark/changelog.gz"});
    QCOMPARE(changelog.status, 0);
    const QString firstLine = QString::fromUtf8(changelog.out).section('\n', 0, 0);
    // A Debian changelog starts like "quenlark (1.2.0) unstable; ...", and the first two words
    // must match the package's own Version field.
    QCOMPARE(firstLine.section(' ', 0, 1), QString("quenlark (%1)").arg(ControlField("Version")));
}

// Creates no GUI application, so the test itself needs no display either.
QTEST_GUILESS_MAIN(TestDebianPackage)
#include "tst_debianpackage.moc"
