// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/Encoding.h"
#include "content/QuestionTable.h"
#include "formats/LessonFile.h"

#include <QTest>

#include <string>
#include <vector>

using namespace quenlark;

// Checks how lesson text becomes the bytes of a lesson file and what comes back when those bytes
// are read. The first tests cover conversion between Windows-1251 and UTF-8. The next builds new
// files from questions, where the writer picks the encoding, cuts long texts and names its
// changes, and reads the result with TQuestionTable. The last writes questions in a given style
// and compares them text by text after reading.
class TestLessonFile final : public QObject
{
    Q_OBJECT

private slots:
    void windows1251RoundTrip();
    void encodesUtf8_data();
    void encodesUtf8();
    void newLessonFiles_data();
    void newLessonFiles();
    void writtenLessonReadsBack();
};

// Every Windows-1251 byte goes to UTF-8 and back to itself.
void TestLessonFile::windows1251RoundTrip()
{
    // The loop puts the 256 byte values in order, including 0x98, which the code page leaves
    // unassigned. A conversion that dropped such a byte or gave two bytes the same character would
    // fail the comparison with the original.
    std::string all;
    for (int byte = 0; byte < 256; ++byte)
        all += static_cast<char>(byte);
    const std::string utf8 = Windows1251ToUtf8(all);
    QVERIFY(IsValidUtf8(utf8));
    QCOMPARE(ToUtf8(all, TextEncoding::Windows1251), utf8);
    const std::optional<std::string> back = Utf8ToWindows1251(utf8);
    QVERIFY(back.has_value());
    QCOMPARE(*back, all);
}

void TestLessonFile::encodesUtf8_data()
{
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<QByteArray>("windows1251");

    QTest::newRow("ascii") << QByteArray("I want to tell") << true << QByteArray("I want to tell");
    // The literal is split after \xB9 because a hex escape takes in as many hex digits as follow,
    // and the digit 1 would become part of it.
    QTest::newRow("russian") << QByteArray("Ёлка №1 — «да»") << true
                             << QByteArray("\xA8\xEB\xEA\xE0 \xB9"
                                           "1 \x97 \xAB\xE4\xE0\xBB");
    QTest::newRow("euro") << QByteArray("€") << true << QByteArray("\x88");
    QTest::newRow("german umlaut") << QByteArray("Grüße") << false << QByteArray();
    QTest::newRow("emoji") << QByteArray("\xF0\x9F\x98\x80") << false << QByteArray();
    // C0 AF is an overlong form, which UTF-8 forbids. It yields no value, as a character without a
    // Windows-1251 byte does, rather than a replacement character.
    QTest::newRow("invalid utf-8") << QByteArray("\xC0\xAF") << false << QByteArray();
}

void TestLessonFile::encodesUtf8()
{
    QFETCH(QByteArray, utf8);
    QFETCH(bool, fits);
    QFETCH(QByteArray, windows1251);
    const std::optional<std::string> encoded = Utf8ToWindows1251(utf8.toStdString());
    QCOMPARE(encoded.has_value(), fits);
    if (fits)
        QCOMPARE(QByteArray::fromStdString(*encoded), windows1251);
}

namespace {

/// Changes as the table names them: "cut Q:T N" or "slashes Q:T N" for text T (0 the question,
/// 1 to 5 the answers) of question Q (from 0).
QByteArray ChangeList(const std::vector<TLessonChange> &changes)
{
    QByteArrayList names;
    // Lists the changes in the order the writer reported them, so a table row fixes the order as
    // well as the content. Question and text numbers are printed as stored, counted from 0.
    for (const TLessonChange &change : changes) {
        names += (change.Kind == TLessonChangeKind::TextCut ? "cut " : "slashes ") + QByteArray::number(change.Question)
                 + ':' + QByteArray::number(change.Text) + ' ' + QByteArray::number(change.Count);
    }
    return names.join(", ");
}

} // namespace

void TestLessonFile::newLessonFiles_data()
{
    QTest::addColumn<QByteArray>("question");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<char>("lineBreak");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QByteArray>("changes");

    const QByteArray ya = "\xD1\x8F"; // я, 0xFF in Windows-1251
    const QByteArray ue = "\xC3\xBC"; // ü, not in Windows-1251
    // Starts with the line end of the first answer, so a row writes out its question and first
    // answer and then adds this for the other four slots.
    const QByteArray tail = "\r\nno\r\n#\r\n#\r\n#\r\n";
    QTest::newRow("fits windows-1251") << QByteArray("Да?") << QByteArray("@yes") << '/'
                                       << QByteArray("\xC4\xE0?\r\n@yes") + tail << QByteArray();
    QTest::newRow("needs utf-8") << QByteArray("Grüße?") << QByteArray("@yes") << '/'
                                 << QByteArray("\xEF\xBB\xBFGrüße?\r\n@yes") + tail << QByteArray();
    // "Р—" is D0 97 in Windows-1251, which reads as the UTF-8 of "З".
    QTest::newRow("Windows-1251 that reads as UTF-8 is UTF-8")
        << QByteArray("\xD0\xA0\xE2\x80\x94") << QByteArray("@yes") << '/'
        << QByteArray("\xEF\xBB\xBF\xD0\xA0\xE2\x80\x94\r\n@yes") + tail << QByteArray();
    // "п»ї" is EF BB BF in Windows-1251: a file that starts so is UTF-8 to the trainer.
    QTest::newRow("Windows-1251 that starts as a byte order mark is UTF-8")
        << QByteArray("\xD0\xBF\xC2\xBB\xD1\x97Q") << QByteArray("@yes") << '/'
        << QByteArray("\xEF\xBB\xBF\xD0\xBF\xC2\xBB\xD1\x97Q\r\n@yes") + tail << QByteArray();
    // 258 bytes of UTF-8, 129 of Windows-1251: the file is Windows-1251, and the question whole.
    QTest::newRow("129 Russian letters stay whole")
        << ya.repeated(129) << QByteArray("@yes") << '/' << QByteArray(129, '\xFF') + "\r\n@yes" + tail << QByteArray();
    // A text is limited to 200 bytes in the encoding of the file. The count in the change is the
    // length before the cut, here 250 bytes at one byte a letter.
    QTest::newRow("250 Russian letters keep 200")
        << ya.repeated(250) << QByteArray("@yes") << '/' << QByteArray(200, '\xFF') + "\r\n@yes" + tail
        << QByteArray("cut 0:0 250");
    // In UTF-8 the cut comes before the character that would be split.
    QTest::newRow("UTF-8 cut before a character") << "a" + ue.repeated(100) << QByteArray("@yes") << '/'
                                                  << "\xEF\xBB\xBF"
                                                     "a" + ue.repeated(99)
                                                         + "\r\n@yes" + tail
                                                  << QByteArray("cut 0:0 201");
    // The "@" counts towards the limit: the mark and 200 letters make 201 bytes, and the mark with
    // 199 letters stays.
    QTest::newRow("a cut answer") << QByteArray("Q") << "@" + QByteArray(200, 'b') << '/'
                                  << "Q\r\n@" + QByteArray(199, 'b') + tail << QByteArray("cut 0:1 201");
    // The first 200 bytes end in the space after the x's. It is dropped too, which leaves 199.
    QTest::newRow("a cut text ends without a space")
        << QByteArray(199, 'x') + " yy" << QByteArray("@yes") << '/' << QByteArray(199, 'x') + "\r\n@yes" + tail
        << QByteArray("cut 0:0 202");
    QTest::newRow("a cut question ends without a line break")
        << QByteArray(199, 'x') + "\nyy" << QByteArray("@yes") << '/' << QByteArray(199, 'x') + "\r\n@yes" + tail
        << QByteArray("cut 0:0 202");
    // The line break is written as "/", so the two slashes already in the question would read back
    // as line breaks as well, and the change counts them. The slash in the answer is not counted.
    QTest::newRow("slashes become line breaks, named")
        << QByteArray("km/h and/or\nnext") << QByteArray("@a/b") << '/' << QByteArray("km/h and/or/next\r\n@a/b") + tail
        << QByteArray("slashes 0:0 2");
    // With kTrainerLineBreak the break has a character of its own, so "km/h" stays unambiguous and
    // there is no change to name.
    QTest::newRow("the trainer's line break keeps slashes")
        << QByteArray("km/h\nnext") << QByteArray("@yes") << kTrainerLineBreak
        << QByteArray("km/h\vnext\r\n@yes") + tail << QByteArray();
}

void TestLessonFile::newLessonFiles()
{
    QFETCH(QByteArray, question);
    QFETCH(QByteArray, answer);
    QFETCH(char, lineBreak);
    QFETCH(QByteArray, expected);
    QFETCH(QByteArray, changes);
    const std::vector<TLessonQuestion> questions {
        {question.toStdString(), {answer.toStdString(), "no", "#", "#", "#"}}};
    const TNewLessonFile file = NewLessonFile(questions, lineBreak);
    QCOMPARE(QByteArray::fromStdString(file.Bytes), expected);
    QCOMPARE(ChangeList(file.Changes), changes);
    // What the trainer reads of the file is what was written.
    TQuestionTable table;
    QCOMPARE(table.Read(file.Bytes), 1);
    // The writer's choice must match what the table detects from the bytes alone, otherwise the
    // letters would be decoded wrongly.
    QCOMPARE(table.Encoding(), file.Encoding);
}

// What is written reads back as the same questions, in each style a lesson file may have.
void TestLessonFile::writtenLessonReadsBack()
{
    const std::vector<TLessonQuestion> questions {
        {"Who? / second line", {"@me", "you", "#", "#", "#"}},
        {"Where?", {"here", "there", "@everywhere", "nowhere", "somewhere"}},
    };
    // A style gives the encoding, whether a byte order mark is written, and the line end. The
    // three cases pair each line end with one of the encodings.
    for (const TLessonFileStyle &style : {TLessonFileStyle {TextEncoding::Windows1251, false, "\r\n"},
                                          TLessonFileStyle {TextEncoding::Windows1251, false, "\r"},
                                          TLessonFileStyle {TextEncoding::Utf8, true, "\n"}}) {
        TQuestionTable table;
        QCOMPARE(table.Read(LessonFileBytes(questions, style)), 2);
        QCOMPARE(table.Encoding(), style.Encoding);
        for (std::int32_t i = 0; i < 2; ++i) {
            const TQuestionRecord record = table[i];
            // The table returns the slash of the first question unchanged here. Both sides are
            // string views because QCOMPARE wants one type.
            QCOMPARE(record.QuestionText, std::string_view(questions[std::size_t(i)].Question));
            for (std::size_t k = 0; k < 5; ++k)
                QCOMPARE(record.Answers[k], std::string_view(questions[std::size_t(i)].Answers[k]));
        }
    }
}

QTEST_APPLESS_MAIN(TestLessonFile)
#include "tst_lessonfile.moc"
