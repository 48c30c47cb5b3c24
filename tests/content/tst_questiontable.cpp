// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/LessonState.h"
#include "content/QuestionTable.h"
#include "runtime/ByteSource.h"
#include "runtime/Errors.h"
#include "support/TestText.h"

#include <QTest>

using namespace quenlark;
using quenlark::test::Bytes;
using quenlark::test::Std;

// Checks how lesson bytes become question records: splitting into groups of six lines, the choice
// of line end and encoding, the cut at 200 bytes, and what the table holds after growing,
// reloading, failing and moving. Most cases are rows of bytes with the expected records, compared
// through Fields. The same bytes are also read in small pieces through a memory source, which must
// give the same result as reading them whole. The declarations here let the enums serve as types
// of test data.
Q_DECLARE_METATYPE(quenlark::TextEncoding)
Q_DECLARE_METATYPE(quenlark::LineEnds)

namespace {

/// A record as the question, the five answers and the blank count, for comparing.
QByteArrayList Fields(const TQuestionRecord &record)
{
    QByteArrayList fields {Bytes(record.QuestionText)};
    for (const std::string_view answer : record.Answers)
        fields << Bytes(answer);
    // The blank count comes last, so a compared record always has seven entries.
    fields << QByteArray::number(record.BlankCount);
    return fields;
}

// A record that no line has reached: its answers are empty texts, not #, and so its blank count is
// 0.
const QByteArrayList kEmpty {"", "", "", "", "", "", "0"};

/// The lines of a lesson joined by CR LF.
QByteArray Lesson(const QByteArrayList &lines, const QByteArray &end = "\r\n")
{
    QByteArray bytes;
    // The last line gets its end too; the row that needs a lesson without it chops off two bytes.
    for (const QByteArray &line : lines)
        bytes += line + end;
    return bytes;
}

// Two full groups. The second has # in answers 1, 3 and 5, which gives a blank count of 3.
const QByteArray kTwelveLines = Lesson({"Q1", "@a", "b", "c", "d", "e", "Q2", "#", "@x", "#", "y", "#"});

} // namespace

class TestQuestionTable final : public QObject
{
    Q_OBJECT

private slots:
    void readsLessons_data();
    void readsLessons();
    void decidesEncoding_data();
    void decidesEncoding();
    void growsPastTheFixedSize();
    void loadingReplacesTheTable();
    void failedLoadChangesNothing();
    void movingKeepsTheTexts();
};

void TestQuestionTable::readsLessons_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("count");
    // An empty inner list means that this record is not compared.
    QTest::addColumn<QList<QByteArrayList>>("records");

    // The two letters show which part survives: the first 200 bytes are all x, so a single y would
    // reveal a wrong cut.
    const QByteArray long300 = QByteArray(250, 'x') + QByteArray(50, 'y');

    QTest::newRow("empty file") << QByteArray() << 0 << QList<QByteArrayList> {};
    QTest::newRow("twelve lines") << kTwelveLines << 2
                                  << QList<QByteArrayList> {{"Q1", "@a", "b", "c", "d", "e", "0"},
                                                            {"Q2", "#", "@x", "#", "y", "#", "3"}};
    QTest::newRow("twelve lines, last without line end")
        << kTwelveLines.chopped(2) << 2 << QList<QByteArrayList> {{}, {"Q2", "#", "@x", "#", "y", "#", "3"}};
    // Even an empty line opens a new group, so the count goes up to 3 although the record looks
    // unused.
    QTest::newRow("one more empty line") << kTwelveLines + "\r\n" << 3 << QList<QByteArrayList> {{}, {}, kEmpty};
    // Answers without a line stay empty and do not count as blank; only the # that was read does.
    QTest::newRow("last group of three lines")
        << Lesson({"Q", "@a", "#"}) << 1 << QList<QByteArrayList> {{"Q", "@a", "#", "", "", "", "1"}};
    // A space, a second character or a mark beside the # makes it ordinary text.
    QTest::newRow("only exact # lines are blank") << Lesson({"Q", "# ", "#1", " #", "##", "@#"}) << 1
                                                  << QList<QByteArrayList> {{"Q", "# ", "#1", " #", "##", "@#", "0"}};
    QTest::newRow("300-byte line keeps 200")
        << Lesson({long300, "@a", "b", "c", "d", "e"}) << 1
        << QList<QByteArrayList> {{QByteArray(200, 'x'), "@a", "b", "c", "d", "e", "0"}};
    // Nothing after the byte is read, so c and d are lost. The three lines before it still count
    // as a question.
    QTest::newRow("byte 26 ends the file inside a group") << Lesson({"Q", "@a", "b"}) + "\x1a" + Lesson({"c", "d"}) << 1
                                                          << QList<QByteArrayList> {{"Q", "@a", "b", "", "", "", "0"}};
    QTest::newRow("LF alone ends lines when there is no CR")
        << Lesson({"Q1", "@a", "b", "#", "#", "#", "Q2", "@c", "d", "e", "f", "g"}, "\n") << 2
        << QList<QByteArrayList> {{"Q1", "@a", "b", "#", "#", "#", "3"}, {"Q2", "@c", "d", "e", "f", "g", "0"}};
    // Lines end at CR LF here, so the lone LF bytes stay inside the question and the first answer.
    QTest::newRow("an LF in a CR file is a character")
        << QByteArray("Q\n1\r\n@a\nb\r\nc\r\nd\r\ne\r\nf") << 1
        << QList<QByteArrayList> {{"Q\n1", "@a\nb", "c", "d", "e", "f", "0"}};
    // The only CR is the very last byte, yet it decides for the LF bytes before it. The kind of
    // line end must therefore be known for the whole file before the first line is split off.
    QTest::newRow("one CR makes LF ordinary") << QByteArray("Q\n@a\nb\nc\nd\ne\r") << 1
                                              << QList<QByteArrayList> {{"Q\n@a\nb\nc\nd\ne", "", "", "", "", "", "0"}};
    // The empty seventh line becomes the question of the second group and pushes Q2 into its first
    // answer. No attempt is made to find the groups again.
    QTest::newRow("blank lines between groups shift the rest")
        << Lesson({"Q1", "@a", "b", "c", "d", "e", "", "Q2", "@x", "y", "#", "#"}) << 2
        << QList<QByteArrayList> {{}, {"", "Q2", "@x", "y", "#", "#", "2"}};
    // The explicit length is needed, as a plain literal would stop at the NUL.
    QTest::newRow("NUL bytes are kept") << Lesson({QByteArray("Q\0q", 3), "@a"}) << 1
                                        << QList<QByteArrayList> {{QByteArray("Q\0q", 3), "@a", "", "", "", "", "0"}};
}

void TestQuestionTable::readsLessons()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, count);
    QFETCH(QList<QByteArrayList>, records);

    TQuestionTable table;
    QCOMPARE(table.Read(Std(bytes)), count);
    // A short lesson leaves the table at its minimum size.
    QCOMPARE(table.Size(), kMinRecordCount);
    for (int i = 0; i < records.size(); ++i) {
        if (!records[i].isEmpty())
            QCOMPARE(Fields(table[i]), records[i]);
    }
    // Records behind the last loaded one can be read and are empty, right up to the end of the
    // minimum size.
    for (const int i : {count, count + 1, kMinRecordCount - 1})
        QCOMPARE(Fields(table[i]), kEmpty);

    // Bytes that come in pieces, however small, read the same: lines, CR LF pairs and the
    // byte order mark may be split between two pieces.
    const std::string whole = Std(bytes);
    for (const std::size_t piece : {1, 2, 3, 7}) {
        // The source is given the text to hand out in pieces of this many bytes; a size of 1
        // splits each CR LF pair.
        TMemorySource source(whole, piece);
        TQuestionTable pieces;
        QCOMPARE(pieces.Read(source), count);
        QCOMPARE(pieces.lineEnds(), table.lineEnds());
        for (int i = 0; i < count; ++i)
            QCOMPARE(Fields(pieces[i]), Fields(table[i]));
    }
}

void TestQuestionTable::decidesEncoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<QByteArray>("question");
    QTest::addColumn<QByteArray>("firstAnswer");

    // "Привет" and "Мир" in both encodings.
    const QByteArray privet1251("\xcf\xf0\xe8\xe2\xe5\xf2");
    const QByteArray mir1251("\xcc\xe8\xf0");
    const QByteArray privetUtf8 = QString::fromUtf8("Привет").toUtf8();
    const QByteArray mirUtf8 = QString::fromUtf8("Мир").toUtf8();
    const auto w1251 = TextEncoding::Windows1251;
    const auto utf8 = TextEncoding::Utf8;

    // Plain ASCII would be valid in either encoding and is reported as Windows-1251.
    QTest::newRow("pure ASCII") << Lesson({"Hello", "@World"}) << w1251 << QByteArray("Hello") << QByteArray("@World");
    QTest::newRow("Windows-1251 Russian")
        << Lesson({privet1251, "@" + mir1251}) << w1251 << privet1251 << "@" + mir1251;
    QTest::newRow("UTF-8 Russian") << Lesson({privetUtf8, "@" + mirUtf8}, "\n") << utf8 << privetUtf8 << "@" + mirUtf8;
    // The mark decides for UTF-8 even though the rest is ASCII, and its three bytes are not part
    // of the question.
    QTest::newRow("byte order mark") << "\xef\xbb\xbf" + Lesson({"Hello", "@World"}) << utf8 << QByteArray("Hello")
                                     << QByteArray("@World");
    // One invalid byte in a later line changes the verdict for the whole file. The question's
    // bytes stay as they were, since texts are stored without conversion.
    QTest::newRow("UTF-8 broken later is Windows-1251")
        << Lesson({privetUtf8, "\xff"}) << w1251 << privetUtf8 << QByteArray("\xff");
    // A realistic Windows-1251 lesson line: "Переведите: Я иду домой." / "@I am going home."
    const QByteArray realistic("\xcf\xe5\xf0\xe5\xe2\xe5\xe4\xe8\xf2\xe5: \xdf \xe8\xe4\xf3 \xe4\xee\xec\xee\xe9.");
    QTest::newRow("realistic Windows-1251 lesson")
        << Lesson({realistic, "@I am going home.", "I go home.", "#", "#", "#"}) << w1251 << realistic
        << QByteArray("@I am going home.");

    // A two-byte character on bytes 200 and 201 is cut whole.
    const QByteArray straddling = QByteArray(199, 'a') + QString::fromUtf8("Ж").toUtf8() + "b";
    QTest::newRow("UTF-8 character across byte 200")
        << Lesson({straddling, "@a"}) << utf8 << QByteArray(199, 'a') << QByteArray("@a");
    // 198 letters and the two-byte character fill the 200 bytes exactly; only the b is dropped.
    const QByteArray fits = QByteArray(198, 'a') + QString::fromUtf8("Ж").toUtf8() + "b";
    QTest::newRow("UTF-8 character ending at byte 200")
        << Lesson({fits, "@a"}) << utf8 << fits.left(200) << QByteArray("@a");
    // Each character is one byte here, so the cut falls between the two and keeps the first. The
    // pair is not valid UTF-8, which makes the file Windows-1251.
    const QByteArray straddling1251 = QByteArray(199, 'a') + "\xc6\xc6";
    QTest::newRow("Windows-1251 cut at byte 200")
        << Lesson({straddling1251, "@a"}) << w1251 << straddling1251.left(200) << QByteArray("@a");
}

void TestQuestionTable::decidesEncoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(TextEncoding, encoding);
    QFETCH(QByteArray, question);
    QFETCH(QByteArray, firstAnswer);

    const std::string whole = Std(bytes);
    // Whole, and in pieces that split the characters.
    for (const std::size_t piece : {0, 1, 2, 3}) {
        TMemorySource source(whole, piece);
        TQuestionTable table;
        QCOMPARE(table.Read(source), 1);
        // The verdict must not depend on where the pieces end, even if a character or the byte
        // order mark is split.
        QCOMPARE(table.Encoding(), encoding);
        QCOMPARE(Bytes(table[0].QuestionText), question);
        QCOMPARE(Bytes(table[0].Answers[0]), firstAnswer);
    }
}

void TestQuestionTable::growsPastTheFixedSize()
{
    QByteArray bytes;
    const int count = 10050;
    for (int i = 0; i < count; ++i)
        bytes += Lesson({"Q" + QByteArray::number(i), "@a", "b", "#", "#", "#"});
    TQuestionTable table;
    QCOMPARE(table.Read(Std(bytes)), count);
    // Beyond the minimum the table is exactly as large as the lesson.
    QCOMPARE(table.Size(), count);
    QCOMPARE(Bytes(table[count - 1].QuestionText), QByteArray("Q10049"));
    // An index equal to the size still gives an empty record instead of failing.
    QCOMPARE(Fields(table[count]), kEmpty);
}

void TestQuestionTable::loadingReplacesTheTable()
{
    QTemporaryDir dir;
    // 24 lines, so four questions; the second file has only one, with three of its six lines.
    const std::string longer = quenlark::test::WriteFile(dir, "long.qk", kTwelveLines + kTwelveLines);
    const std::string shorter = quenlark::test::WriteFile(dir, "short.qk", Lesson({"Only", "@one", "two"}));

    TQuestionTable table;
    TLessonState state;
    LoadLesson(longer, table, state);
    QCOMPARE(state.QuestionCount, 4);
    QCOMPARE(table.lineEnds(), LineEnds::CarriageReturn);
    LoadLesson(shorter, table, state);
    QCOMPARE(state.QuestionCount, 1);
    QCOMPARE(Fields(table[0]), (QByteArrayList {"Only", "@one", "two", "", "", "", "0"}));
    // Records 1 to 3 were filled by the longer lesson and must not show through after the shorter
    // one is loaded.
    for (int i = 1; i < 4; ++i)
        QCOMPARE(Fields(table[i]), kEmpty);
}

void TestQuestionTable::failedLoadChangesNothing()
{
    QTemporaryDir dir;
    const std::string lesson = quenlark::test::WriteFile(dir, "lesson.qk", kTwelveLines);
    TQuestionTable table;
    TLessonState state;
    LoadLesson(lesson, table, state);

    // Formerly the table was emptied first and the open lesson showed blank questions.
    const QByteArray missing = QFile::encodeName(dir.filePath("missing.qk"));
    QVERIFY_THROWS_EXCEPTION(InOutError, LoadLesson(missing.toStdString(), table, state));
    // A directory exists but cannot be read as a lesson; it must fail in the same way as a missing
    // file.
    QVERIFY_THROWS_EXCEPTION(InOutError, LoadLesson(QFile::encodeName(dir.path()).toStdString(), table, state));
    // Both the state and the table still describe the lesson loaded before the two failures, so it
    // can go on being used.
    QCOMPARE(state.QuestionCount, 2);
    QCOMPARE(table.LoadedCount(), 2);
    QCOMPARE(Fields(table[0]), (QByteArrayList {"Q1", "@a", "b", "c", "d", "e", "0"}));
    QCOMPARE(Fields(table[1]), (QByteArrayList {"Q2", "#", "@x", "#", "y", "#", "3"}));
}

void TestQuestionTable::movingKeepsTheTexts()
{
    TQuestionTable first;
    first.Read(Std(kTwelveLines));
    // The list gives the old position, counted from 0, for each new slot. Reversing # @x # y #
    // gives # y # @x #.
    first.ReorderAnswers(1, {4, 3, 2, 1, 0});
    // Copies the record but not the characters: its texts are views into storage that belongs to
    // the table.
    const TQuestionRecord before = first[1];

    TQuestionTable second = std::move(first);
    // The source of the move must be left as an empty table that can still be indexed, not merely
    // in some unspecified state.
    QCOMPARE(first.LoadedCount(), 0);
    QCOMPARE(Fields(first[1]), kEmpty);
    // The views taken before the move still read the same texts.
    QCOMPARE(Fields(before), (QByteArrayList {"Q2", "#", "y", "#", "@x", "#", "3"}));
    // The changed order moves along with the texts.
    QCOMPARE(Fields(second[1]), Fields(before));
    // The order read from the file is kept apart from the current one, so it is still available
    // after both the reordering and the move.
    QCOMPARE(Fields(second.FileOrder(1)), (QByteArrayList {"Q2", "#", "@x", "#", "y", "#", "3"}));
}

QTEST_APPLESS_MAIN(TestQuestionTable)
#include "tst_questiontable.moc"
