// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Messages.h"
#include "formats/AnkiPackage.h"
#include "formats/QuestionFormats.h"
#include "runtime/ByteSource.h"
#include "runtime/Errors.h"
#include "support/AnkiDecks.h"
#include "support/TestText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <string>
#include <vector>

using namespace quenlark;
using quenlark::test::Bytes;
using quenlark::test::Std;
using namespace quenlark::test;

namespace {

// Builds Anki packages from note types and notes in three collection generations, reads them with
// ReadAnkiEntries and compares entries and problems as plain lines of text. One test goes on
// through DetectFormat and ReadImport to finished questions, and another passes in broken or
// oversized packages and expects a certain kind of error. Packages are made in one temporary
// folder while the reader's temporary files go to a second one, which must be empty after each
// row; for this initTestCase has to set TMPDIR before anything is read.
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

// The texts come from DescribeImportProblem, so the rows check the wording of the messages along
// with the note numbers.
QByteArray ProblemLines(const TImportResult &result)
{
    QByteArray lines;
    for (const TImportProblem &problem : result.Problems)
        lines += "note " + QByteArray::number(problem.Line) + ": " + Bytes(DescribeImportProblem(problem)) + "\n";
    return lines;
}

} // namespace

// Makes TGeneration usable as the type of a test column. The macro has to stand at global scope,
// outside any namespace.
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

    // Qt Test runs this after every row, also when the row failed, so a folder left behind by a
    // refused package is caught too. Hidden entries are listed, since a name with a leading dot
    // would otherwise go unseen.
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

        // \x1f separates the fields, and the first two become the entry. Spaces at the ends, tags
        // and &nbsp; are taken off, and the third field of note 3, "eins", is not used.
        const std::vector<TNote> basic = {
            {1001, "dog\x1f собака "},
            {1001, "<b>cat</b>&nbsp;\x1f<div>кошка</div>"},
            {1004, "one\x1f один\x1f eins"},
        };
        // Only note 2 becomes an entry. Type 1002 is cloze, 1003 has one field and 9999 is not in
        // kTypes. Note 5 has only an image on its front, so nothing is left to ask once media are
        // removed, and the front of note 6 is empty from the start.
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
        // Note 5 gives two lines, first the media and then the empty side they leave. Skipped
        // notes count too, so the numbers follow the notes and not the entries. Several media of
        // one note make one problem with their count and the first name; a single one is just
        // named.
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
        // All three generations share the same expected texts, as the way a collection is stored
        // must make no difference to what is read.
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
        // The package is handed out in pieces of 1000 bytes, so the reader cannot count on getting
        // a whole archive from one call.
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
        // This name has no ending to go by, so the row passes only if the package is recognised
        // from its bytes.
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
        // Sorted because the places of the answers are not part of the check. Three cards give two
        // wrong answers, taken from the other two, and the slots left over hold "#".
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
        // 4 MiB, four times the 1 MiB limit of the bomb rows, so the error has to come from the
        // unpacked size and not from that of the package, which stays small.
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
        // With no size stated in the frame there is no figure to hold against the limit
        // beforehand, so the reader has to count what it unpacks and stop there.
        QTest::newRow("a zstd bomb that does not say its size")
            << Zip(m_made, {{"collection.anki21b", ZstdStream(zeros)}}) << files << qint64 {1 << 20}
            << static_cast<int>(TErrorKind::PackageTooLarge);
        // Three files against a limit of two. The collection is the single byte "3" and no
        // database, so PackageTooManyFiles instead of PackageDamaged shows that the files are
        // counted before the collection is read.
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
        // Stays empty unless an Error is caught, so a reading that succeeds fails at has_value()
        // and never reaches the dereference after it.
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
