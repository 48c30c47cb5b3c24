// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Messages.h"
#include "formats/Kvtml.h"
#include "formats/QuestionFormats.h"
#include "runtime/ByteSource.h"
#include "runtime/FileSource.h"
#include "support/TestText.h"

#include <QFile>
#include <QTest>

#include <string>
#include <vector>

using namespace quenlark;
using quenlark::test::Bytes;
using quenlark::test::Std;

namespace {

/// Where Debian's kdeedu-kvtml-data keeps KDE's word lists.
constexpr const char *kKdeLists = "/usr/share/apps/kvtml";

// What one run of the KVTML reader gave, kept together so that a test can compare entries and
// problems of the same run.
struct TRead
{
    // In the order the reader handed them over; the tests compare by position.
    std::vector<TWordEntry> Entries;
    TImportResult Result;
};

/// The entries and problems of a KVTML text, handed to the reader in pieces of seven bytes.
TRead ReadEntries(const QByteArray &bytes)
{
    TRead read;
    const std::string text = Std(bytes);
    // Pieces this small split tags, references and Cyrillic letters between reads, so a reader
    // that relied on whole ones would fail the tables.
    TMemorySource source(text, 7);
    // The collector and SetFacts work on the same result. What the reader returns is an argument
    // of SetFacts, so the reading is over before the facts are set.
    TImportCollector collector(read.Result);
    SetFacts(read.Result,
             ReadKvtmlEntries(
                 source, [&](TWordEntry &&entry) { read.Entries.push_back(std::move(entry)); }, collector));
    return read;
}

/// Entries as the tables write them: "prompt = answer [kind] (choice, choice) @line", one a line.
QByteArray EntryLines(const std::vector<TWordEntry> &entries)
{
    // Comparing one text for the whole list makes a missing, extra or misplaced entry fail, and
    // shows it in the message.
    QByteArray lines;
    for (const TWordEntry &entry : entries) {
        lines += Bytes(entry.Prompt) + " = " + Bytes(entry.Answer);
        // Kind and choices are written only when present, so an entry that gets one unexpectedly
        // also fails its row.
        if (!entry.Kind.empty())
            lines += " [" + Bytes(entry.Kind) + "]";
        if (!entry.Choices.empty()) {
            lines += " (";
            for (std::size_t k = 0; k < entry.Choices.size(); ++k)
                lines += (k == 0 ? "" : ", ") + Bytes(entry.Choices[k]);
            lines += ")";
        }
        lines += " @" + QByteArray::number(entry.Line) + "\n";
    }
    return lines;
}

// Gives an empty text for no problems, so a row with an empty column demands a reading without
// any. The wording of DescribeImportProblem is part of what the tables check.
QByteArray ProblemLines(const TImportResult &result)
{
    QByteArray lines;
    for (const TImportProblem &problem : result.Problems)
        lines += "line " + QByteArray::number(problem.Line) + ": " + Bytes(DescribeImportProblem(problem)) + "\n";
    return lines;
}

/// A KVTML 2 document with the given identifiers and the rest of its content.
QByteArray Kvtml2(int identifiers, const QByteArray &content)
{
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!DOCTYPE kvtml PUBLIC \"kvtml2.dtd\" \"http://edu.kde.org/kvtml/kvtml2.dtd\">\n"
                      "<kvtml version=\"2.0\">\n<identifiers>\n";
    for (int k = 0; k < identifiers; ++k)
        text += "<identifier id=\"" + QByteArray::number(k) + "\"><locale>l" + QByteArray::number(k)
                + "</locale></identifier>\n";
    return text + "</identifiers>\n" + content + "</kvtml>\n";
}

} // namespace

// Covers KVTML from single entries to finished lessons. The tables of lists and kdeLists go
// through ReadEntries, which calls the KVTML reader directly; kdeLists and ownChoicesComeFirst
// also take the way through ReadImport, where entries become questions. Detection is tested by
// itself, and the last test feeds input of extreme depth and size.
class TestKvtml : public QObject
{
    Q_OBJECT

private slots:
    void kdeLists_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("entries");
        // Counted from zero; -1 where the list gives no entry to look at.
        QTest::addColumn<int>("entryIndex");
        QTest::addColumn<QByteArray>("prompt");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArray>("problems");

        // Counted and read with xmllint from the files themselves; each of them is a list of one
        // language, asked by its comments.
        QTest::newRow("English animals") << "en/animals.kvtml" << 44 << 2
                                         << QByteArray("African animal with black and white stripes")
                                         << QByteArray("zebra") << QByteArray();
        QTest::newRow("German fruits") << "de/fruits.kvtml" << 24 << 23
                                       << QByteArray("große Kugel mit süßem roten und sehr saftigem Inhalt")
                                       << QByteArray("Wassermelone") << QByteArray();
        QTest::newRow("Ukrainian animals")
            << "uk/animals.kvtml" << 44 << 43 << QByteArray("Великий птах, що цінується через смачне м’ясо")
            << QByteArray("індичка") << QByteArray();
        // A second translation without an identifier is no language of the list.
        QTest::newRow("French animals, a translation without an identifier")
            << "fr/animals.kvtml" << 62 << 2 << QByteArray("Rapace nocturne mâle") << QByteArray("hibou")
            << QByteArray();
        // Every entry is inactive: all of them are counted, once.
        QTest::newRow("Low German objects, all inactive")
            << "nds/objects.kvtml" << 0 << -1 << QByteArray() << QByteArray()
            << QByteArray("line 15: skipped: 29 entries marked inactive, the first here\n");
        // KVTML 1 lists of words alone (KHangMan's): each is named as having no other side.
        QTest::newRow("Norwegian KVTML 1, no translations")
            << "nb/easy.kvtml" << 0 << -1 << QByteArray() << QByteArray()
            << QByteArray("line 4: skipped: \"leketid\" has no other side\n");
    }

    void kdeLists()
    {
        QFETCH(QString, file);
        QFETCH(int, entries);
        QFETCH(int, entryIndex);
        QFETCH(QByteArray, prompt);
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, problems);
        // Only the folder decides about skipping. Where it exists, a list missing from it fails
        // the test at the opening below.
        if (!QFile::exists(QString::fromUtf8(kKdeLists)))
            QSKIP("KDE's word lists (kdeedu-kvtml-data) are not installed");
        const QString path = QString::fromUtf8(kKdeLists) + "/" + file;
        QFile in(path);
        QVERIFY2(in.open(QIODevice::ReadOnly), qPrintable(path));
        const TRead read = ReadEntries(in.readAll());
        QCOMPARE(static_cast<int>(read.Entries.size()), entries);
        // Without this check, -1 would become a huge index into an empty vector.
        if (entryIndex >= 0) {
            QCOMPARE(Bytes(read.Entries[static_cast<std::size_t>(entryIndex)].Prompt), prompt);
            QCOMPARE(Bytes(read.Entries[static_cast<std::size_t>(entryIndex)].Answer), answer);
        }
        // The first problem, if any: the rest are the same.
        const QByteArray lines = ProblemLines(read.Result);
        // With no problems, indexOf gives -1 and left(0) an empty text, which is what the rows
        // without problems expect.
        QCOMPARE(lines.left(lines.indexOf('\n') + 1), problems);
        QCOMPARE(read.Result.Problems.empty(), problems.isEmpty());

        // Through the format rule, the file a lesson of one question an entry.
        TFileSource source(Std(QFile::encodeName(path)));
        // Detection and import share one source, so the import gets all its questions only if
        // detection leaves the source readable from its start.
        QCOMPARE(DetectFormat(Std(QFile::encodeName(path)), source), TQuestionFormat::Kvtml);
        TImportResult lesson;
        TImportCollector collector(lesson);
        SetFacts(lesson, ReadImport(source, TQuestionFormat::Kvtml, collector, {}));
        // Entries skipped with a problem make no question: the all-inactive list must give a
        // lesson of none.
        QCOMPARE(static_cast<int>(lesson.Questions.size()), entries);
        QCOMPARE(lesson.Format, TQuestionFormat::Kvtml);
    }

    void lists_data()
    {
        QTest::addColumn<QByteArray>("kvtml");
        QTest::addColumn<QByteArray>("entries");
        QTest::addColumn<QByteArray>("problems");

        // Entry 0 has a blank to trim around one choice and an empty choice to drop. Entry 1
        // writes its translations in reverse, so sides must be matched by id and not by position.
        // Entry 2 is inactive, and the answer of entry 3 is only white space, which counts as no
        // text.
        const QByteArray entries2 = "<entries>\n"
                                    "<entry id=\"0\"><inactive>false</inactive>\n"
                                    "<translation id=\"0\"><text>house</text></translation>\n"
                                    "<translation id=\"1\"><text>дом</text>\n"
                                    "<multiplechoice><choice>дым</choice><choice> дама </choice><choice/>"
                                    "</multiplechoice></translation>\n"
                                    "</entry>\n"
                                    "<entry id=\"1\"><translation id=\"1\"><text>кошка</text></translation>"
                                    "<translation id=\"0\"><text>cat</text></translation></entry>\n"
                                    "<entry id=\"2\"><inactive>true</inactive><translation id=\"0\"><text>go</text>"
                                    "</translation><translation id=\"1\"><text>идти</text></translation></entry>\n"
                                    "<entry id=\"3\"><translation id=\"0\"><text>run</text></translation>\n"
                                    "<translation id=\"1\"><text>  </text></translation></entry>\n"
                                    "</entries>\n";
        QTest::newRow("two languages: own choices first, inactive counted, an empty side named")
            << Kvtml2(2, entries2) << QByteArray("house = дом (дым, дама) @9\ncat = кошка @14\n")
            << QByteArray("line 15: skipped: an entry marked inactive\n"
                          "line 16: skipped: \"run\" has no other side\n");
        // Parley writes its word types after the entries: each lists the entries of its kind.
        QTest::newRow("word types name the kind")
            << Kvtml2(2, entries2.left(entries2.indexOf("<entry id=\"2\""))
                             + "</entries>\n<wordtypes><container><name>Noun</name>"
                               "<container><name>Male</name><entry id=\"1\"><translation id=\"0\"/></entry>"
                               "</container><entry id=\"0\"><translation id=\"0\"/></entry></container>"
                               "<container><name>Verb</name><entry id=\"7\"/></container></wordtypes>\n")
            << QByteArray("house = дом [Noun] (дым, дама) @9\ncat = кошка [Noun] @14\n") << QByteArray();
        // The translations stand in the order 2, 1, 0, but the identifiers choose the sides: 0
        // asks and 1 answers. The third language is left out without a problem being reported.
        QTest::newRow("three languages: the first two are asked")
            << Kvtml2(3, "<entries><entry id=\"0\"><translation id=\"2\"><text>Haus</text></translation>"
                         "<translation id=\"1\"><text>дом</text></translation>"
                         "<translation id=\"0\"><text>house</text></translation></entry></entries>\n")
            << QByteArray("house = дом @9\n") << QByteArray();
        // The single identifier is what switches to asking by comments. A comment of white space
        // counts as none, and an entry with neither text nor comment gets a message of its own, as
        // there is no word to name it by.
        QTest::newRow("one language: the comment asks, the text answers")
            << Kvtml2(1, "<entries>\n<entry id=\"0\"><translation id=\"0\"><text>bear</text>"
                         "<comment>Large heavy animal</comment></translation></entry>\n"
                         "<entry id=\"1\"><translation id=\"0\"><text>cat</text><comment> </comment>"
                         "</translation></entry>\n<entry id=\"2\"><translation id=\"0\"><text/></translation>"
                         "</entry>\n</entries>\n")
            << QByteArray("Large heavy animal = bear @8\n")
            << QByteArray("line 9: skipped: \"cat\" has no comment to ask it by in a list of one language\n"
                          "line 10: skipped: an entry without text\n");
        // "aller" is dropped without a problem, since only the first t is used, while an empty t
        // leaves the entry without an answer and is reported.
        QTest::newRow("KVTML 1: o asks, the first t answers, t names the kind")
            << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE kvtml SYSTEM \"kvoctrain.dtd\">\n"
                          "<kvtml encoding=\"UTF-8\">\n<e t=\"v\">\n<o>go</o>\n<t>gehen</t><t>aller</t>\n</e>\n"
                          "<e><o>cat</o><t></t></e>\n</kvtml>\n")
            << QByteArray("go = gehen [v] @4\n") << QByteArray("line 8: skipped: \"cat\" has no other side\n");
        // The root element decides: a kvtml element further inside does not make the document a
        // word list.
        QTest::newRow("another document")
            << QByteArray("<?xml version=\"1.0\"?>\n<rss><kvtml/></rss>\n") << QByteArray()
            << QByteArray("line 2: skipped: the document is \"rss\", no KVTML word list\n");
        // Expanded, &b; would be ten times &a;, a hundred letters, and each further level would
        // multiply that by ten. It is kept as the four characters "&b;" and reported, while XML's
        // own &amp; is still decoded.
        QTest::newRow("an entity of the document type stays as written")
            << QByteArray(
                   "<?xml version=\"1.0\"?>\n<!DOCTYPE kvtml [<!ENTITY a \"aaaaaaaaaa\">"
                   "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>\n"
                   "<kvtml version=\"2.0\"><identifiers><identifier id=\"0\"/><identifier id=\"1\"/>"
                   "</identifiers><entries>\n<entry id=\"0\"><translation id=\"0\"><text>x &b; &amp; y</text>"
                   "</translation><translation id=\"1\"><text>z</text></translation></entry></entries></kvtml>\n")
            << QByteArray("x &b; & y = z @4\n")
            << QByteArray("line 4: the HTML entity &b; is not known and stays as written\n");
        QTest::newRow("not well-formed: the entries before the fault are kept")
            << Kvtml2(2, "<entries>\n<entry id=\"0\"><translation id=\"0\"><text>a</text></translation>"
                         "<translation id=\"1\"><text>b</text></translation></entry>\n<entry id=\"1\"><translation>"
                         "</entry>\n")
            << QByteArray("a = b @9\n")
            << QByteArray("line 10: the rest of the file is not well-formed XML: Opening and ending tag mismatch: "
                          "translation line 10 and entry\n");
    }

    void lists()
    {
        QFETCH(QByteArray, kvtml);
        QFETCH(QByteArray, entries);
        QFETCH(QByteArray, problems);
        const TRead read = ReadEntries(kvtml);
        QCOMPARE(EntryLines(read.Entries), entries);
        QCOMPARE(ProblemLines(read.Result), problems);
    }

    /// The own choices of an entry are among its question's answers, however close the others are.
    void ownChoicesComeFirst()
    {
        // The own choices look nothing like the answer "дом", so a choice by likeness alone would
        // pass them over.
        QByteArray content = "<entries>\n<entry id=\"0\"><translation id=\"0\"><text>house</text></translation>"
                             "<translation id=\"1\"><text>дом</text><multiplechoice><choice>сарай</choice>"
                             "<choice>хижина</choice></multiplechoice></translation></entry>\n";
        // Each of these differs from "дом" in a single letter, which makes them the strongest
        // rivals for the places among the answers.
        const char *others[] = {"дым", "дам", "дон", "док", "дот", "ком", "том"};
        int id = 1;
        for (const char *other : others) {
            // The ids go on from 1, after the 0 of the house entry, and also number the prompts,
            // so no two entries ask the same.
            content += "<entry id=\"" + QByteArray::number(id) + "\"><translation id=\"0\"><text>w"
                       + QByteArray::number(id) + "</text></translation><translation id=\"1\"><text>" + other
                       + "</text></translation></entry>\n";
            ++id;
        }
        const TImportResult result = ReadImport(Std(Kvtml2(2, content + "</entries>\n")), TQuestionFormat::Kvtml, {},
                                                TWordListOptions {TWordDirection::Forward, 4});
        // The house entry and the seven others, each asked once.
        QCOMPARE(result.Questions.size(), std::size_t {8});
        const TLessonQuestion &house = result.Questions.front();
        QCOMPARE(Bytes(house.Question), QByteArray("house"));
        QStringList answers;
        for (const std::string &answer : house.Answers)
            answers << QString::fromUtf8(answer.c_str());
        QVERIFY2(answers.contains(QString::fromUtf8("сарай")), qPrintable(answers.join(',')));
        QVERIFY2(answers.contains(QString::fromUtf8("хижина")), qPrintable(answers.join(',')));
        // The entry's own answer is expected with "@" in front, which sets it apart from the
        // choices.
        QVERIFY2(answers.contains(QString::fromUtf8("@дом")), qPrintable(answers.join(',')));
        QCOMPARE(answers.count(QString::fromUtf8("#")), 1);
    }

    void detection_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("format");
        // The extension is enough, in capitals too: the content is not even XML.
        QTest::newRow("by name") << "list.KVTML" << QByteArray("anything") << static_cast<int>(TQuestionFormat::Kvtml);
        // The name ends in .txt, which tells no format, so the content has to decide.
        QTest::newRow("by content") << "list.txt" << Kvtml2(1, {}) << static_cast<int>(TQuestionFormat::Kvtml);
        // The three bytes of the mark stand before the XML declaration and must not hide it; the
        // name has no extension to help.
        QTest::newRow("with a byte order mark")
            << "list"
            << "\xEF\xBB\xBF" + Kvtml2(2, {}) << static_cast<int>(TQuestionFormat::Kvtml);
        // The tag appears only in a comment, so searching the text for "<kvtml" would give the
        // wrong answer; the root element is quiz.
        QTest::newRow("a Moodle quiz naming kvtml") << "quiz.txt" << QByteArray("<quiz><!-- <kvtml> --></quiz>")
                                                    << static_cast<int>(TQuestionFormat::MoodleXml);
        // The tag stands in the middle of a sentence, so the text is taken as a lesson.
        QTest::newRow("text that speaks of it")
            << "notes.txt" << QByteArray("see <kvtml> files\n") << static_cast<int>(TQuestionFormat::Lesson);
    }

    void detection()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(int, format);
        QCOMPARE(static_cast<int>(DetectFormat(Std(name.toUtf8()), Std(bytes))), format);
    }

    /// Nesting past libxml2's depth limit and a text of megabytes: the reading stops or cuts, and
    /// holds little.
    void boundedMemory()
    {
        QByteArray deep = Kvtml2(2, "<entries>\n<entry id=\"0\"><translation id=\"0\"><text>a</text></translation>"
                                    "<translation id=\"1\"><text>b</text></translation></entry>\n<entry>");
        // With the closing tag gone, the elements added next nest inside the entry left open.
        deep.chop(9); // "</kvtml>\n"
        // None of these is ever closed, so each one adds a level of depth.
        for (int k = 0; k < 100000; ++k)
            deep += "<x>";
        const TRead nested = ReadEntries(deep);
        QCOMPARE(EntryLines(nested.Entries), QByteArray("a = b @9\n"));
        // The reading stops at the limit with a single problem, not one for each of the tags that
        // follow.
        QCOMPARE(nested.Result.Problems.size(), std::size_t {1});
        QCOMPARE(nested.Result.Problems.front().Issue, TImportIssue::XmlError);

        // 3 << 20 is 3,145,728 bytes.
        const QByteArray longText(3 << 20, 'a');
        // This entry has no id and must be delivered all the same.
        const TRead cut = ReadEntries(Kvtml2(2, "<entries><entry><translation id=\"0\"><text>" + longText
                                                    + "</text></translation><translation id=\"1\"><text>b</text>"
                                                      "</translation></entry></entries>\n"));
        QCOMPARE(cut.Entries.size(), std::size_t {1});
        // The letter "a" takes one byte, so the cut cannot fall inside a character and the length
        // must be exactly the limit.
        QCOMPARE(cut.Entries.front().Prompt.size(), kMaxKvtmlText);
    }
};

// No application object is created; the tests need only files, strings and the readers.
QTEST_APPLESS_MAIN(TestKvtml)
#include "tst_kvtml.moc"
