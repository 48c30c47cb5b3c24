// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Messages.h"
#include "formats/AnkiPackage.h"
#include "formats/QuestionFormats.h"
#include "runtime/ByteSource.h"
#include "runtime/Errors.h"
#include "support/TestText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>
#include <zip.h>
#include <zstd.h>

#include <optional>
#include <string>
#include <vector>

using namespace quenlark;
using quenlark::test::Bytes;
using quenlark::test::Std;

namespace {

/// A note type of a deck: its id, name, fields and whether it is a cloze type.
struct TType
{
    qint64 Id;
    QByteArray Name;
    int Fields;
    bool Cloze;
};

struct TNote
{
    qint64 Type;
    QByteArray Fields; // joined by the unit separator, as Anki keeps them
};

/// Which collection a deck holds.
enum class TGeneration {
    Anki2,   ///< collection.anki2, note types as JSON in col.models
    Anki21,  ///< collection.anki21, the same schema
    Anki21b, ///< collection.anki21b: zstd, a table of note types, and the stand-in collection.anki2 beside it
};

void Exec(sqlite3 *db, const QByteArray &sql)
{
    char *message = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &message) != SQLITE_OK)
        qFatal("SQL failed: %s\n%s", message, sql.constData());
}

QByteArray Quoted(const QByteArray &text)
{
    QByteArray quoted = text;
    quoted.replace('\'', "''");
    return "'" + quoted + "'";
}

/// A collection file of Anki's schema (the tables the reader reads, with Anki's columns).
QByteArray Collection(const QTemporaryDir &dir, bool newer, const std::vector<TType> &types,
                      const std::vector<TNote> &notes)
{
    const QString path = dir.filePath(QStringLiteral("made-%1.db").arg(QDir(dir.path()).count()));
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
        qFatal("cannot make a collection");
    Exec(db, "CREATE TABLE col (id integer primary key, crt integer not null, mod integer not null, scm integer not "
             "null, ver integer not null, dty integer not null, usn integer not null, ls integer not null, conf text "
             "not null, models text not null, decks text not null, dconf text not null, tags text not null);"
             "CREATE TABLE notes (id integer primary key, guid text not null, mid integer not null, mod integer not "
             "null, usn integer not null, tags text not null, flds text not null, sfld integer not null, csum "
             "integer not null, flags integer not null, data text not null);"
             "CREATE TABLE cards (id integer primary key, nid integer not null, did integer not null, ord integer "
             "not null, mod integer not null, usn integer not null, type integer not null, queue integer not null, "
             "due integer not null, ivl integer not null, factor integer not null, reps integer not null, lapses "
             "integer not null, left integer not null, odue integer not null, odid integer not null, flags integer "
             "not null, data text not null);");
    QByteArray models = "{";
    for (const TType &type : types) {
        if (newer) {
            // The configuration's field 1 (kind) is 1 for cloze; field 3 (CSS) as Anki writes one.
            const QByteArray config = (type.Cloze ? QByteArray("\x08\x01", 2) : QByteArray()) + "\x1a\x04.css";
            Exec(db, "CREATE TABLE IF NOT EXISTS notetypes (id integer not null primary key, name text not null, "
                     "mtime_secs integer not null, usn integer not null, config blob not null);"
                     "CREATE TABLE IF NOT EXISTS fields (ntid integer not null, ord integer not null, name text not "
                     "null, config blob not null, primary key (ntid, ord)) without rowid;");
            Exec(db, "INSERT INTO notetypes VALUES (" + QByteArray::number(type.Id) + ", " + Quoted(type.Name)
                         + ", 0, 0, x'" + config.toHex() + "')");
            for (int k = 0; k < type.Fields; ++k)
                Exec(db, "INSERT INTO fields VALUES (" + QByteArray::number(type.Id) + ", " + QByteArray::number(k)
                             + ", 'F" + QByteArray::number(k) + "', x'')");
            continue;
        }
        if (models.size() > 1)
            models += ",";
        models += "\"" + QByteArray::number(type.Id) + "\": {\"id\": " + QByteArray::number(type.Id) + ", \"name\": \""
                  + type.Name + "\", \"type\": " + (type.Cloze ? "1" : "0") + ", \"flds\": [";
        for (int k = 0; k < type.Fields; ++k)
            models += (k == 0 ? "" : ", ") + QByteArray("{\"name\": \"F") + QByteArray::number(k)
                      + "\", \"ord\": " + QByteArray::number(k) + "}";
        models += "], \"tmpls\": [{\"name\": \"Card 1\", \"qfmt\": \"{{F0}}\", \"afmt\": \"{{F1}}\"}]}";
    }
    models += "}";
    Exec(db, "INSERT INTO col VALUES (1, 0, 0, 0, " + QByteArray(newer ? "18" : "11") + ", 0, 0, 0, '{}', "
                 + Quoted(newer ? "{}" : models) + ", '{}', '{}', '{}')");
    qint64 id = 1500000000000;
    for (const TNote &note : notes) {
        ++id;
        Exec(db, "INSERT INTO notes VALUES (" + QByteArray::number(id) + ", 'g" + QByteArray::number(id) + "', "
                     + QByteArray::number(note.Type) + ", 0, 0, '', " + Quoted(note.Fields) + ", 0, 0, 0, '')");
    }
    sqlite3_close(db);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the collection");
    return file.readAll();
}

/// A zstd frame that does not say its size, as a stream compressor writes one.
QByteArray ZstdStream(const QByteArray &bytes)
{
    ZSTD_CCtx *context = ZSTD_createCCtx();
    ZSTD_CCtx_setParameter(context, ZSTD_c_contentSizeFlag, 0);
    QByteArray packed(static_cast<qsizetype>(ZSTD_compressBound(static_cast<std::size_t>(bytes.size()))), '\0');
    ZSTD_inBuffer in {bytes.constData(), static_cast<std::size_t>(bytes.size()), 0};
    ZSTD_outBuffer out {packed.data(), static_cast<std::size_t>(packed.size()), 0};
    if (ZSTD_compressStream2(context, &out, &in, ZSTD_e_end) != 0)
        qFatal("zstd failed");
    ZSTD_freeCCtx(context);
    packed.resize(static_cast<qsizetype>(out.pos));
    return packed;
}

QByteArray Zstd(const QByteArray &bytes)
{
    QByteArray packed(static_cast<qsizetype>(ZSTD_compressBound(static_cast<std::size_t>(bytes.size()))), '\0');
    const std::size_t size = ZSTD_compress(packed.data(), static_cast<std::size_t>(packed.size()), bytes.constData(),
                                           static_cast<std::size_t>(bytes.size()), 3);
    if (ZSTD_isError(size) != 0)
        qFatal("zstd failed");
    packed.resize(static_cast<qsizetype>(size));
    return packed;
}

/// A zip of the named files, made with libzip, deflated.
QByteArray Zip(const QTemporaryDir &dir, const std::vector<std::pair<QByteArray, QByteArray>> &files)
{
    const QString path = dir.filePath(QStringLiteral("made-%1.zip").arg(QDir(dir.path()).count()));
    int failure = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &failure);
    if (zip == nullptr)
        qFatal("cannot make a zip");
    for (const auto &[name, bytes] : files) {
        zip_source_t *source = zip_source_buffer(zip, bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0);
        if (source == nullptr || zip_file_add(zip, name.constData(), source, ZIP_FL_ENC_UTF_8) < 0)
            qFatal("cannot add to the zip");
    }
    if (zip_close(zip) != 0)
        qFatal("cannot write the zip");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the zip");
    return file.readAll();
}

/// An Anki package of one generation holding the note types and notes.
QByteArray Package(const QTemporaryDir &dir, TGeneration generation, const std::vector<TType> &types,
                   const std::vector<TNote> &notes)
{
    switch (generation) {
    case TGeneration::Anki2:
        return Zip(dir, {{"collection.anki2", Collection(dir, false, types, notes)}, {"media", "{}"}});
    case TGeneration::Anki21:
        return Zip(dir, {{"collection.anki21", Collection(dir, false, types, notes)}, {"media", "{}"}});
    case TGeneration::Anki21b: break;
    }
    // What Anki writes for older versions of itself: one note asking to update.
    const QByteArray standIn =
        Collection(dir, false, {{1, "Basic", 2, false}}, {{1, "Please update to the latest Anki version\x1f."}});
    return Zip(dir, {{"collection.anki2", standIn},
                     {"collection.anki21b", Zstd(Collection(dir, true, types, notes))},
                     {"media", Zstd(QByteArray())}});
}

const std::vector<TType> kTypes = {
    {1001, "Basic", 2, false},
    {1002, "Cloze", 2, true},
    {1003, "Word", 1, false},
    {1004, "Basic (three fields)", 3, false},
};

QByteArray EntryLines(const std::vector<TWordEntry> &entries)
{
    QByteArray lines;
    for (const TWordEntry &entry : entries)
        lines += Bytes(entry.Prompt) + " = " + Bytes(entry.Answer) + " @" + QByteArray::number(entry.Line) + "\n";
    return lines;
}

QByteArray ProblemLines(const TImportResult &result)
{
    QByteArray lines;
    for (const TImportProblem &problem : result.Problems)
        lines += "note " + QByteArray::number(problem.Line) + ": " + Bytes(DescribeImportProblem(problem)) + "\n";
    return lines;
}

} // namespace

Q_DECLARE_METATYPE(TGeneration)

class TestAnkiPackage : public QObject
{
    Q_OBJECT

    QTemporaryDir m_made;
    /// The system's temporary folder as the reader sees it: it must be empty after each reading.
    QTemporaryDir m_tmp;

private slots:
    void initTestCase()
    {
        QVERIFY(m_made.isValid() && m_tmp.isValid());
        qputenv("TMPDIR", QFile::encodeName(m_tmp.path()));
    }

    void cleanup()
    {
        // The reader's private folder goes, whatever the reading came to.
        QCOMPARE(QDir(m_tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }

    void notes_data()
    {
        QTest::addColumn<TGeneration>("generation");
        QTest::addColumn<QByteArray>("package");
        QTest::addColumn<QByteArray>("entries");
        QTest::addColumn<QByteArray>("problems");

        const std::vector<TNote> basic = {
            {1001, "dog\x1f собака "},
            {1001, "<b>cat</b>&nbsp;\x1f<div>кошка</div>"},
            {1004, "one\x1f один\x1f eins"},
        };
        const std::vector<TNote> mixed = {
            {1002, "{{c1::Paris}} is the capital of France\x1f"},
            {1001, "[sound:dog.mp3]dog\x1f"
                   "собака"},
            {1003, "word"},
            {9999, "lost\x1f type"},
            {1001, "<img src=\"cat.jpg\">\x1f"
                   "кошка [sound:cat.ogg]"},
            {1001, "\x1f empty"},
        };
        const QByteArray basicEntries = "dog = собака @1\ncat = кошка @2\none = один @3\n";
        const QByteArray mixedEntries = "dog = собака @2\n";
        const QByteArray mixedProblems = "note 1: skipped: a cloze note (note type \"Cloze\")\n"
                                         "note 2: the sound or image dog.mp3 is left out\n"
                                         "note 3: skipped: a note of fewer than two fields (note type \"Word\")\n"
                                         "note 4: skipped: a note of a note type the collection does not hold\n"
                                         "note 5: 2 sounds and images (the first: cat.jpg) are left out\n"
                                         "note 5: skipped: \"кошка\" has no other side\n"
                                         "note 6: skipped: \"empty\" has no other side\n";
        const struct
        {
            const char *name;
            TGeneration generation;
        } generations[] = {
            {"anki2", TGeneration::Anki2}, {"anki21", TGeneration::Anki21}, {"anki21b", TGeneration::Anki21b}};
        for (const auto &[name, generation] : generations) {
            QTest::addRow("%s: basic notes, HTML read", name)
                << generation << Package(m_made, generation, kTypes, basic) << basicEntries << QByteArray();
            QTest::addRow("%s: cloze, media, one field, no note type", name)
                << generation << Package(m_made, generation, kTypes, mixed) << mixedEntries << mixedProblems;
            QTest::addRow("%s: no notes", name)
                << generation << Package(m_made, generation, kTypes, {}) << QByteArray() << QByteArray();
        }
    }

    void notes()
    {
        QFETCH(QByteArray, package);
        QFETCH(QByteArray, entries);
        QFETCH(QByteArray, problems);
        std::vector<TWordEntry> read;
        TImportResult result;
        TImportCollector collector(result);
        const std::string bytes = Std(package);
        TMemorySource source(bytes, 1000);
        const TImportFacts facts = ReadAnkiEntries(
            source, [&](TWordEntry &&entry) { read.push_back(std::move(entry)); }, collector);
        QCOMPARE(facts.Format, TQuestionFormat::AnkiPackage);
        QCOMPARE(EntryLines(read), entries);
        QCOMPARE(ProblemLines(result), problems);
    }

    /// A deck's notes become questions through the format rule, from its name or its content.
    void lessonOfDeck_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow(".apkg") << "deck.apkg";
        QTest::newRow(".colpkg") << "collection.COLPKG";
        QTest::newRow("by content") << "download";
    }

    void lessonOfDeck()
    {
        QFETCH(QString, name);
        const std::vector<TNote> notes = {{1001, "dog\x1f"
                                                 "собака"},
                                          {1001, "cat\x1f"
                                                 "кошка"},
                                          {1001, "cow\x1f"
                                                 "корова"}};
        const QByteArray package = Package(m_made, TGeneration::Anki21b, kTypes, notes);
        QCOMPARE(DetectFormat(Std(name.toUtf8()), Std(package)), TQuestionFormat::AnkiPackage);
        const TImportResult result =
            ReadImport(Std(package), TQuestionFormat::AnkiPackage, {}, TWordListOptions {TWordDirection::Forward, 3});
        QCOMPARE(result.Questions.size(), std::size_t {3});
        QCOMPARE(Bytes(result.Questions[1].Question), QByteArray("cat"));
        QStringList answers;
        for (const std::string &answer : result.Questions[1].Answers)
            answers << QString::fromUtf8(answer.c_str());
        answers.sort();
        QCOMPARE(answers.join(','), QString::fromUtf8("#,#,@кошка,корова,собака"));
        // The same package makes the same lesson.
        QCOMPARE(
            ReadImport(Std(package), TQuestionFormat::AnkiPackage, {}, TWordListOptions {TWordDirection::Forward, 3})
                .Questions,
            result.Questions);
    }

    void refused_data()
    {
        QTest::addColumn<QByteArray>("package");
        QTest::addColumn<qint64>("maxFiles");
        QTest::addColumn<qint64>("maxCollection");
        QTest::addColumn<int>("kind");

        const qint64 files = TAnkiLimits {}.MaxFiles;
        const qint64 size = TAnkiLimits {}.MaxCollection;
        const QByteArray zeros(4 << 20, '\0');
        QTest::newRow("a zip without a collection") << Zip(m_made, {{"media", "{}"}, {"0", "sound"}}) << files << size
                                                    << static_cast<int>(TErrorKind::PackageNoCollection);
        QTest::newRow("no zip") << QByteArray("PK\x03\x04 but nothing more") << files << size
                                << static_cast<int>(TErrorKind::PackageDamaged);
        QTest::newRow("an empty file") << QByteArray() << files << size << static_cast<int>(TErrorKind::PackageDamaged);
        QTest::newRow("a collection that is no SQLite file")
            << Zip(m_made, {{"collection.anki2", "SQLite format 3, or so it says"}}) << files << size
            << static_cast<int>(TErrorKind::PackageDamaged);
        QTest::newRow("a collection that is no zstd frame")
            << Zip(m_made, {{"collection.anki21b", "not zstd"}}) << files << size
            << static_cast<int>(TErrorKind::PackageDamaged);
        QTest::newRow("a zstd frame cut short")
            << Zip(m_made, {{"collection.anki21b", Zstd(QByteArray(100000, 'x')).left(20)}}) << files << size
            << static_cast<int>(TErrorKind::PackageDamaged);
        // Megabytes of zeros deflate, and zstd packs, to a few kilobytes.
        QTest::newRow("a zip bomb") << Zip(m_made, {{"collection.anki2", zeros}}) << files << qint64 {1 << 20}
                                    << static_cast<int>(TErrorKind::PackageTooLarge);
        QTest::newRow("a zstd bomb") << Zip(m_made, {{"collection.anki21b", Zstd(zeros)}}) << files << qint64 {1 << 20}
                                     << static_cast<int>(TErrorKind::PackageTooLarge);
        QTest::newRow("a zstd bomb that does not say its size")
            << Zip(m_made, {{"collection.anki21b", ZstdStream(zeros)}}) << files << qint64 {1 << 20}
            << static_cast<int>(TErrorKind::PackageTooLarge);
        QTest::newRow("too many files") << Zip(m_made, {{"a", "1"}, {"b", "2"}, {"collection.anki2", "3"}})
                                        << qint64 {2} << size << static_cast<int>(TErrorKind::PackageTooManyFiles);
    }

    void refused()
    {
        QFETCH(QByteArray, package);
        QFETCH(qint64, maxFiles);
        QFETCH(qint64, maxCollection);
        QFETCH(int, kind);
        const std::string bytes = Std(package);
        TMemorySource source(bytes);
        TImportResult result;
        TImportCollector collector(result);
        std::optional<TErrorKind> thrown;
        try {
            ReadAnkiEntries(
                source, [](TWordEntry &&) {}, collector, TAnkiLimits {maxFiles, maxCollection});
        } catch (const Error &error) {
            thrown = error.kind();
        }
        QVERIFY(thrown.has_value());
        QCOMPARE(static_cast<int>(*thrown), kind);
    }
};

QTEST_GUILESS_MAIN(TestAnkiPackage)
#include "tst_ankipackage.moc"
