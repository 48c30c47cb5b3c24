// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop entry, the lesson file type, the icons and the software-centre description:
// each valid by the tools desktops use, and all of them naming one another consistently.

#include <QFile>
#include <QImageReader>
#include <QMap>
#include <QMimeDatabase>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

const QString kDist = QStringLiteral(QUENLARK_DIST);
const QString kId = QStringLiteral("io.github.quenlark.Quenlark");
const QString kLessonType = QStringLiteral("application/x-quenlark-lesson");

QString DesktopEntryPath()
{
    return kDist + "/linux/" + kId + ".desktop";
}
QString MimePackagePath()
{
    return kDist + "/linux/" + kId + ".mime.xml";
}
QString MetainfoPath()
{
    return kDist + "/linux/" + kId + ".metainfo.xml";
}

struct Outcome
{
    int status;
    QByteArray output; // standard output and standard error together
};

Outcome Run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120000))
        return {-1, program.toUtf8() + ": " + process.errorString().toUtf8()};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAll()};
}

/// The keys of the [Desktop Entry] group.
QMap<QString, QString> ReadDesktopEntry(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QMap<QString, QString> keys;
    bool inEntry = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith('['))
            inEntry = line == "[Desktop Entry]";
        else if (inEntry && line.contains('='))
            keys.insert(line.section('=', 0, 0), line.section('=', 1));
    }
    return keys;
}

/// The texts (or, with an attribute name, that attribute) of every element with a name, in order.
QStringList XmlValues(const QString &path, const QString &element, const QString &attribute = {})
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList values;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != element)
            continue;
        values << (attribute.isEmpty() ? xml.readElementText(QXmlStreamReader::SkipChildElements)
                                       : xml.attributes().value(attribute).toString());
    }
    if (xml.hasError())
        values << QStringLiteral("XML error: ") + xml.errorString();
    return values;
}

} // namespace

class TestDesktopFiles final : public QObject
{
    Q_OBJECT

private slots:
    void desktopEntryIsValid();
    void metainfoIsValid();
    void lessonFilesGetTheirType_data();
    void lessonFilesGetTheirType();
    void desktopEntryStartsTheProgram();
    void metainfoNamesTheSameThings();
    void iconsComeInEverySize_data();
    void iconsComeInEverySize();
};

void TestDesktopFiles::desktopEntryIsValid()
{
    const Outcome outcome = Run("desktop-file-validate", {DesktopEntryPath()});
    // Hints and warnings do not fail the tool; here they count as well.
    QCOMPARE(outcome.output, QByteArray());
    QCOMPARE(outcome.status, 0);
}

void TestDesktopFiles::metainfoIsValid()
{
    const Outcome outcome = Run("appstreamcli", {"validate", "--no-net", "--strict", MetainfoPath()});
    QVERIFY2(outcome.status == 0, outcome.output.constData());
}

void TestDesktopFiles::lessonFilesGetTheirType_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("type");
    QTest::newRow("lesson") << "russian-english.qk" << kLessonType;
    QTest::newRow("upper case") << "LESSON.QK" << kLessonType;
    QTest::newRow("two dots") << "lesson.utf8.qk" << kLessonType;
    QTest::newRow("plain text") << "lesson.qk.txt"
                                << "text/plain";
    QTest::newRow("no extension") << "qk"
                                  << "application/octet-stream";
}

void TestDesktopFiles::lessonFilesGetTheirType()
{
    QFETCH(QString, fileName);
    QFETCH(QString, type);

    // The MIME package as shared-mime-info compiles it into a data folder of its own, which the
    // test's Qt then reads before the system's.
    static QTemporaryDir data;
    static bool compiled = false;
    if (!compiled) {
        QVERIFY(data.isValid());
        QVERIFY(QDir().mkpath(data.filePath("mime/packages")));
        QVERIFY(QFile::copy(MimePackagePath(), data.filePath("mime/packages/" + kId + ".xml")));
        const Outcome outcome = Run("update-mime-database", {data.filePath("mime")});
        QVERIFY2(outcome.status == 0, outcome.output.constData());
        QVERIFY(QFile::exists(data.filePath("mime/mime.cache")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
        compiled = true;
    }

    const QMimeDatabase mime;
    QCOMPARE(mime.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension).name(), type);
    const QMimeType lesson = mime.mimeTypeForName(kLessonType);
    QVERIFY(lesson.isValid());
    // A lesson is plain text, so text editors offer to open it too.
    QVERIFY(lesson.inherits("text/plain"));
    QCOMPARE(lesson.globPatterns(), QStringList {"*.qk"});
}

void TestDesktopFiles::desktopEntryStartsTheProgram()
{
    const QMap<QString, QString> entry = ReadDesktopEntry(DesktopEntryPath());
    QCOMPARE(entry.value("Type"), QString("Application"));
    // The file manager hands over the lesson's path; the program opens what its first argument names.
    QCOMPARE(entry.value("Exec"), QString(QUENLARK_EXECUTABLE_NAME) + " %f");
    QCOMPARE(entry.value("TryExec"), QString(QUENLARK_EXECUTABLE_NAME));
    QCOMPARE(entry.value("Icon"), kId);
    QCOMPARE(entry.value("MimeType"), kLessonType + ";");
    QVERIFY(entry.value("Categories").split(';').contains("Education"));
    for (const QString key : {"Name", "GenericName", "Comment"}) {
        QVERIFY2(!entry.value(key).isEmpty(), qPrintable(key));
        QVERIFY2(!entry.value(key + "[ru]").isEmpty(), qPrintable(key));
    }
    QCOMPARE(entry.value("Name"), QString("Quenlark"));

    // The MIME package declares the type the entry opens, with the lesson glob.
    QCOMPARE(XmlValues(MimePackagePath(), "mime-type", "type"), QStringList {kLessonType});
    QCOMPARE(XmlValues(MimePackagePath(), "glob", "pattern"), QStringList {"*.qk"});
}

void TestDesktopFiles::metainfoNamesTheSameThings()
{
    const QString path = MetainfoPath();
    QCOMPARE(XmlValues(path, "component", "type"), QStringList {"desktop-application"});
    QCOMPARE(XmlValues(path, "id"), QStringList {kId});
    QCOMPARE(XmlValues(path, "launchable"), QStringList {kId + ".desktop"});
    QCOMPARE(XmlValues(path, "mediatype"), QStringList {kLessonType});
    QCOMPARE(XmlValues(path, "binary"), QStringList {QUENLARK_EXECUTABLE_NAME});
    QCOMPARE(XmlValues(path, "icon"), QStringList {kId});
    QCOMPARE(XmlValues(path, "content_rating", "type"), QStringList {"oars-1.1"});
    // The newest release comes first and is the version the program reports.
    QCOMPARE(XmlValues(path, "release", "version").value(0), QString(QUENLARK_VERSION));

    const QStringList screenshots = XmlValues(path, "image");
    QCOMPARE(screenshots.size(), 1);
    QVERIFY2(screenshots.constFirst().startsWith("https://quenlark.example.org/"),
             qPrintable(screenshots.constFirst()));
}

void TestDesktopFiles::iconsComeInEverySize_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QSize>("size");
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        QTest::addRow("%d", size) << QString("%1x%1").arg(size) << QSize(size, size);
}

void TestDesktopFiles::iconsComeInEverySize()
{
    QFETCH(QString, folder);
    QFETCH(QSize, size);

    QVERIFY(QFile::exists(kDist + "/icons/hicolor/scalable/apps/" + kId + ".svg"));
    QImageReader png(kDist + "/icons/hicolor/" + folder + "/apps/" + kId + ".png");
    QCOMPARE(png.format(), QByteArray("png"));
    QCOMPARE(png.size(), size);
}

QTEST_GUILESS_MAIN(TestDesktopFiles)
#include "tst_desktopfiles.moc"
