// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Messages.h"
#include "content/QuestionTable.h"
#include "editor/LessonDocument.h"
#include "runtime/Errors.h"
#include "runtime/TextFile.h"
#include "support/OutsideChanges.h"
#include "support/TestText.h"
#include "support/TrueFalseWords.h"
#include "support/WriteTargets.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>

using namespace quenlark;
using quenlark::test::Bytes;
using quenlark::test::Std;

namespace {

const QByteArray kGood = "Q1\r\n@a\r\nb\r\n#\r\n#\r\n#\r\n";

/// Applies edits written as "q2=text" (question 2's text), "a2.3=text" (answer field 3 of
/// question 2), "r2=3" (answer 3 is the right one), "add2" (a new question 2), "del2",
/// "move1>3" and "utf8", separated by "|".
void Apply(TLessonDocument &document, const QString &script)
{
    // The captures are the verb, the question number, the answer field, the sign and the value.
    // The dot has to match line ends too, because some rows set texts that hold CR or LF. The
    // value starts after the first sign, so "q2=2+2/=" sets "2+2/=". A "|" cannot be part of a
    // value, as the script is split there first.
    static const QRegularExpression edit(
        QStringLiteral("^(q|a|r|add|del|move|utf8)(\\d*)(?:\\.(\\d))?(?:([=>])(.*))?$"),
        QRegularExpression::DotMatchesEverythingOption);
    for (const QString &step : script.split(u'|', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = edit.match(step);
        // A mistyped step stops the whole program through qFatal, so a row cannot pass with one of
        // its edits silently left out.
        if (!match.hasMatch())
            qFatal("bad edit %s", qPrintable(step));
        const QString what = match.captured(1);
        // Scripts count questions from 1 and the model from 0, while answer fields are passed on
        // counted from 1. For "utf8" there are no digits, so 0 - 1 wraps to the largest value,
        // which does no harm because that branch does not use the index.
        const std::size_t index = match.captured(2).toULongLong() - 1;
        const std::string value = match.captured(5).toStdString();
        if (what == u"q")
            document.SetQuestionText(index, value);
        else if (what == u"a")
            document.SetAnswerText(index, match.captured(3).toInt(), value);
        else if (what == u"r")
            document.SetRightAnswer(index, std::stoi(value));
        else if (what == u"add")
            document.Insert(index, NewQuestion());
        else if (what == u"del")
            document.Remove(index);
        else if (what == u"move")
            document.Move(index, std::stoul(value) - 1);
        else
            document.ConvertToUtf8();
    }
}

QString Describe(const std::vector<TLessonProblem> &problems)
{
    QStringList lines;
    for (const TLessonProblem &problem : problems) {
        lines << QStringLiteral("%1 %2 %3: %4")
                     .arg(problem.Question)
                     .arg(problem.Line)
                     .arg(problem.Count)
                     .arg(QString::fromStdString(DescribeProblem(problem)));
    }
    return lines.join(u'\n');
}

// Gives a text of its own for a file that cannot be opened, so that a missing file is not mistaken
// for an empty one in a comparison.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

} // namespace

// Qt Test calls each private slot as a test, once for every row that the slot of the same name
// ending in _data adds. The early tests compare bytes in memory, from reading through edits and
// checks to writing; the save tests then work on real files. Each test builds its own document or
// temporary folder, so none depends on the order they run in.
class TestLessonDocument final : public QObject
{
    Q_OBJECT

private slots:
    void editsWriteBytes_data();
    void editsWriteBytes();
    void cleanFilesRoundTrip_data();
    void cleanFilesRoundTrip();
    void exampleLessonsRoundTrip_data();
    void exampleLessonsRoundTrip();
    void uncleanFilesSayWhatChanges_data();
    void uncleanFilesSayWhatChanges();
    void problems_data();
    void problems();
    void answerFields_data();
    void answerFields();
    void writeNeedsTheEncoding();
    void questionsFromAnotherFormat();
    void opensQuestionBanks_data();
    void opensQuestionBanks();
    void saveKeepsOldVersions_data();
    void saveKeepsOldVersions();
    void saveTargets_data();
    void saveTargets();
    void saveKeepsTheOwner();
    void saveExpectsTheFileItRead_data();
    void saveExpectsTheFileItRead();
};

// Each row gives the bytes read, a script for Apply and the exact bytes expected back. The rows
// cover marks and empty slots, then line ends, then the 200-byte limit and the encodings.
void TestLessonDocument::editsWriteBytes_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("edits");
    QTest::addColumn<QByteArray>("written");

    // An empty file becomes a Windows-1251 lesson with CR LF ends. Each added question starts with
    // five empty slots, so the answers that the script leaves alone are written as "#".
    QTest::newRow("new lesson, two questions")
        << QByteArray()
        << QString::fromUtf8("add1|q1=Столица?|a1.1=Париж|a1.2=Лион|r1=1|add2|q2=2+2/=|a2.1=3|a2.2=4|r2=2")
        << QByteArray("\xD1\xF2\xEE\xEB\xE8\xF6\xE0?\r\n@\xCF\xE0\xF0\xE8\xE6\r\n\xCB\xE8\xEE\xED\r\n#\r\n#\r\n#\r\n"
                      "2+2/=\r\n3\r\n@4\r\n#\r\n#\r\n#\r\n");
    QTest::newRow("the mark moves") << kGood << QString("r1=2") << QByteArray("Q1\r\na\r\n@b\r\n#\r\n#\r\n#\r\n");
    // The slot's "#" gives way to the mark and is not kept behind it: the line becomes "@", not
    // "@#".
    QTest::newRow("marking an empty slot") << kGood << QString("r1=4") << QByteArray("Q1\r\na\r\nb\r\n#\r\n@\r\n#\r\n");
    // A line of "@" alone would be left with no text when the mark moves away, so it is written as
    // "#", the sign of an empty slot.
    QTest::newRow("an emptied mark is an empty slot")
        << QByteArray("Q1\r\n@\r\nb\r\n#\r\n#\r\n#\r\n") << QString("r1=2")
        << QByteArray("Q1\r\n#\r\n@b\r\n#\r\n#\r\n#\r\n");
    QTest::newRow("typing keeps the mark")
        << kGood << QString("a1.1=xyz") << QByteArray("Q1\r\n@xyz\r\nb\r\n#\r\n#\r\n#\r\n");
    // Unlike "r1=2", typing the sign does not clear the mark on the first answer. Both lines are
    // marked afterwards, a state that the checks in problems report.
    QTest::newRow("a typed @ marks") << kGood << QString("a1.2=@c") << QByteArray("Q1\r\n@a\r\n@c\r\n#\r\n#\r\n#\r\n");
    QTest::newRow("an empty field is an empty slot")
        << kGood << QString("a1.2=") << QByteArray("Q1\r\n@a\r\n#\r\n#\r\n#\r\n#\r\n");
    // The six lines of the added question take the line end that the file already uses, not the CR
    // LF of a new lesson.
    QTest::newRow("LF file: new lines end in LF") << QByteArray("Q\n@a\nb\n#\n#\n#\n") << QString("add2|q2=R")
                                                  << QByteArray("Q\n@a\nb\n#\n#\n#\nR\n#\n#\n#\n#\n#\n");
    // An edited line changes its text and keeps its own end: the second answer goes from "b" to
    // "c" and still ends in a lone CR.
    QTest::newRow("mixed ends stay with their lines")
        << QByteArray("Q\r@a\r\nb\r#\r\n#\r#\r\n") << QString("q1=W|a1.2=c") << QByteArray("W\r@a\r\nc\r#\r\n#\r#\r\n");
    // Question A ends its lines in CR and question B in CR LF. After the move the ends have
    // travelled with their questions, so the order changes and no line does.
    QTest::newRow("moving keeps each line's end")
        << QByteArray("A\r@a\rb\r#\r#\r#\rB\r\n@x\r\ny\r\n#\r\n#\r\n#\r\n") << QString("move2>1")
        << QByteArray("B\r\n@x\r\ny\r\n#\r\n#\r\n#\r\nA\r@a\rb\r#\r#\r#\r");
    QTest::newRow("no end after the last line, last question deleted")
        << kGood + "Q2\r\n@a\r\nb\r\n#\r\n#\r\n#" << QString("del1") << QByteArray("Q2\r\n@a\r\nb\r\n#\r\n#\r\n#");
    // The line that used to be last must gain an end, or the new question's text would run on in
    // the same line. The missing end moves to the new last line, so the file still finishes
    // without one.
    QTest::newRow("no end after the last line, a question added")
        << QByteArray("Q2\r\n@a\r\nb\r\n#\r\n#\r\n#") << QString("add2|q2=N")
        << QByteArray("Q2\r\n@a\r\nb\r\n#\r\n#\r\n#\r\nN\r\n#\r\n#\r\n#\r\n#\r\n#");
    // The letter takes one byte in Windows-1251, 0xFF, so 250 letters are cut to 200 bytes.
    QTest::newRow("cut at 200 characters in Windows-1251")
        << kGood << QString("q1=" + QString(250, QChar(0x044F)))
        << QByteArray(200, '\xFF') + "\r\n@a\r\nb\r\n#\r\n#\r\n#\r\n";
    // Here the letter takes two bytes. "x" and 99 letters make 1 + 2 * 99 = 199 bytes; a hundredth
    // letter would end at byte 201, so it is dropped whole and the line stays at 199. The three
    // bytes of the byte order mark do not count towards the line.
    QTest::newRow("cut at 200 bytes in UTF-8, whole characters")
        << QByteArray("\xEF\xBB\xBFQ\r\n@a\r\nb\r\n#\r\n#\r\n#\r\n") << QString("q1=x" + QString(150, QChar(0x044F)))
        << QByteArray("\xEF\xBB\xBFx") + QString(99, QChar(0x044F)).toUtf8() + "\r\n@a\r\nb\r\n#\r\n#\r\n#\r\n";
    // The mark is part of the 200 bytes. Put before 200 letters it would make 201, so the last
    // letter goes and "@" with 199 letters remains.
    QTest::newRow("adding the mark to a full answer keeps 200")
        << QByteArray("Q\r\n@a\r\n") + QByteArray(200, 'b') + "\r\n#\r\n#\r\n#\r\n"
        << QString("r1=2") << QByteArray("Q\r\na\r\n@") + QByteArray(199, 'b') + "\r\n#\r\n#\r\n#\r\n";
    // Either character would break the six-line layout or end the lesson early. Each is replaced
    // by one space, so CR LF gives two: "a\r\nb" becomes "a  b". The literal is split after \x1a
    // because the "c" that follows would be read as another hex digit.
    QTest::newRow("a pasted line end or end mark is a space") << kGood
                                                              << QString("q1=a\r\nb\x1a"
                                                                         "c|a1.2=x\ny")
                                                              << QByteArray("a  b c\r\n@a\r\nx y\r\n#\r\n#\r\n#\r\n");
    // The text is set while the document is still in Windows-1251, which has no byte for these two
    // letters. The model has to hold them until the conversion, or they would be lost before the
    // file is written with its byte order mark.
    QTest::newRow("to UTF-8") << kGood << QString::fromUtf8("q1=Grüße|utf8")
                              << QByteArray("\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F"
                                            "e\r\n@a\r\nb\r\n#\r\n#\r\n#\r\n");
    // The file stops after three of its six lines. Any edit fills the question up with three "#"
    // lines, and the last of them has no line end, as the last line of the file had none.
    QTest::newRow("a short last question is completed by an edit")
        << QByteArray("Q\r\n@a\r\nb") << QString("q1=R") << QByteArray("R\r\n@a\r\nb\r\n#\r\n#\r\n#");
    // 0x1A ends the lesson, and the bytes from there on are not questions. They are carried along
    // unchanged behind the edited part.
    QTest::newRow("what follows the end mark stays") << kGood
                                                            + "\x1A"
                                                              "rest\r\n"
                                                     << QString("a1.3=c")
                                                     << QByteArray("Q1\r\n@a\r\nb\r\nc\r\n#\r\n#\r\n\x1A"
                                                                   "rest\r\n");
    // 0x98 has no character in Windows-1251, so a detour through Unicode could lose it. A line
    // that was not edited has to come back with the bytes it was read with.
    QTest::newRow("Windows-1251 bytes stay what they were")
        << QByteArray("\x98\xA0\xFF\r\n@a\r\nb\r\n#\r\n#\r\n#\r\n") << QString("a1.2=c")
        << QByteArray("\x98\xA0\xFF\r\n@a\r\nc\r\n#\r\n#\r\n#\r\n");
}

// Each edit of the model, and the file it writes.
void TestLessonDocument::editsWriteBytes()
{
    // Reads, edits and writes, then reads the result and writes it once more. The second pass
    // shows that the written form is stable: the edited model holds nothing that is lost or
    // changed by a trip through the file.
    QFETCH(QByteArray, file);
    QFETCH(QString, edits);
    QFETCH(QByteArray, written);
    TLessonDocument document = TLessonDocument::Read(Std(file));
    Apply(document, edits);
    QCOMPARE(Bytes(document.Bytes()), written);
    // The trainer reads what the editor wrote as the editor holds it.
    QCOMPARE(Bytes(TLessonDocument::Read(document.Bytes()).Bytes()), written);
}

void TestLessonDocument::cleanFilesRoundTrip_data()
{
    QTest::addColumn<QByteArray>("file");

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("CR LF") << kGood + kGood;
    QTest::newRow("CR alone") << QByteArray("Q\r@a\rb\r#\r#\r#\r");
    QTest::newRow("LF") << QByteArray("Q\n@a\nb\n#\n#\n#\n");
    QTest::newRow("mixed") << QByteArray("Q\r\n@a\rb\r\n#\r#\r\n#\r");
    QTest::newRow("no end after the last line") << kGood + "Q\r\n@a\r\nb\r\n#\r\n#\r\n#";
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF") + kGood;
    // The missing byte order mark must stay missing. Adding one would alter a file that nobody
    // edited.
    QTest::newRow("UTF-8 without mark") << QString::fromUtf8("Вопрос\n@да\nнет\n#\n#\n#\n").toUtf8();
    // The sequences C0 AF and FF are not valid UTF-8. They have to survive as bytes, without being
    // replaced by a substitute character.
    QTest::newRow("invalid UTF-8 after the mark")
        << QByteArray("\xEF\xBB\xBFQ\xC0\xAF\r\n@a\xFF\r\nb\r\n#\r\n#\r\n#\r\n");
    QTest::newRow("end mark and after") << kGood + "\x1A\x1A junk \xFF";
    QTest::newRow("only an end mark") << QByteArray("\x1A"
                                                    "abc");
    // A byte order mark counts at the very start of a file. Here it comes after the end mark and
    // is part of the tail that is kept as it is.
    QTest::newRow("end mark before a byte order mark") << QByteArray("\x1A\xEF\xBB\xBF");
    // Where lines end at CR or CR LF, a lone LF is text. The six lines here are "Q\na", "\n@a",
    // "b\n" and three times "#"; taking LF as an end as well would give more lines and shift the
    // question.
    QTest::newRow("LF inside a CR line") << QByteArray("Q\na\r\n\n@a\r\nb\n\r#\r\n#\r\n#\r\n");
    // Empty lines read from a file stay empty and are not turned into "#". That differs from
    // emptying a field by an edit, which does write "#".
    QTest::newRow("empty lines are answers") << QByteArray("\r\n@\r\n\r\n\r\n\r\n\r\n");
    // The largest line that is still clean; one byte more and writing would cut it.
    QTest::newRow("exactly 200 bytes") << QByteArray(200, '\xE0') + "\r\n@a\r\nb\r\n#\r\n#\r\n#\r\n";
    // The length is given because the constructor would otherwise stop at the NUL and leave a file
    // of one byte. The 20 bytes are 4 for the question line, 4 and 3 for the two answers and 3 for
    // each slot.
    QTest::newRow("NUL bytes") << QByteArray("Q\0\r\n@a\r\nb\r\n#\r\n#\r\n#\r\n", 20);
    QString every;
    QByteArray windows1251;
    for (int byte = 0x80; byte < 0x100; ++byte)
        windows1251 += static_cast<char>(byte);
    // The 128 bytes from 0x80 to 0xFF are spread over two lines, 100 in the question and 28 behind
    // the mark, so neither comes near the 200-byte limit.
    QTest::newRow("every high Windows-1251 byte")
        << windows1251.left(100) + "\r\n@" + windows1251.mid(100) + "\r\nb\r\n#\r\n#\r\n#\r\n";
    // Large enough to be read in runs by several threads: every run's edge falls between the
    // line ends of one question, whatever they are.
    const auto large = [](bool byLineFeed) {
        QByteArray lesson;
        // The remainders by 2, 3, 5 and 7 vary the line ends, the LF inside a line and the last
        // answer independently of each other. Question 0 has CR throughout, an LF in its first
        // answer and two high bytes as its last one; question 1 has CR LF throughout and neither
        // of these.
        for (int question = 0; question < 5003; ++question) {
            const QByteArray number = QByteArray::number(question);
            // An LF inside a line only where lines end at CR.
            const QByteArray inside = byLineFeed || question % 5 != 0 ? QByteArray() : QByteArray("\nx");
            const QByteArray one = byLineFeed ? "\n" : question % 3 == 0 ? "\r" : "\r\n";
            const QByteArray other = byLineFeed ? "\n" : question % 2 == 0 ? "\r" : "\r\n";
            lesson += "Q" + number + one + "@a" + number + inside + other + "b" + one + "#" + other + "#" + one
                      + (question % 7 == 0 ? "\xE0\xFF" : "#") + other;
        }
        return lesson;
    };
    QTest::newRow("thousands of questions, mixed ends") << large(false);
    // The last question is number 5002. That is even, so its last line ends in a lone CR, and
    // chopping one byte removes the whole end. After a CR LF the same chop would leave the CR,
    // which still ends the line.
    QTest::newRow("thousands of questions, no end after the last line") << large(false).chopped(1);
    QTest::newRow("thousands of questions, LF") << large(true);
}

// A clean file is written back byte for byte.
void TestLessonDocument::cleanFilesRoundTrip()
{
    // A file that needs no change must satisfy both halves: the document announces nothing, and
    // its bytes are equal to the input. An announced change with equal bytes would be as wrong as
    // a silent one.
    QFETCH(QByteArray, file);
    const TLessonDocument document = TLessonDocument::Read(Std(file));
    QCOMPARE(Describe(document.ChangesOnWrite()), QString());
    QCOMPARE(Bytes(document.Bytes()), file);
}

void TestLessonDocument::exampleLessonsRoundTrip_data()
{
    QTest::addColumn<QString>("path");
    const QDir examples(QStringLiteral(QUENLARK_EXAMPLES));
    const QStringList lessons = examples.entryList({QStringLiteral("*.qk")}, QDir::Files);
    // Without this check an empty or wrong folder would add no rows, and the test would not look
    // at a single lesson.
    QVERIFY(lessons.size() >= 3);
    for (const QString &name : lessons)
        QTest::newRow(qPrintable(name)) << examples.filePath(name);
}

void TestLessonDocument::exampleLessonsRoundTrip()
{
    QFETCH(QString, path);
    // The bytes are read separately from the document, so the comparison at the end is with the
    // file on disk and not with something the document kept.
    const std::string bytes = ReadFileBytes(QFile::encodeName(path).toStdString());
    const TLessonDocument document =
        OpenLessonDocument(QFile::encodeName(path).toStdString(), quenlark::test::kTrueFalseWords).Document;
    QVERIFY(document.Count() > 0);
    QCOMPARE(Describe(document.ChangesOnWrite()), QString());
    QVERIFY(document.Bytes() == bytes);
}

void TestLessonDocument::uncleanFilesSayWhatChanges_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("changes");
    QTest::addColumn<QByteArray>("written");

    QTest::newRow("long line") << QByteArray("Q\r\n@") + QByteArray(230, 'a') + "\r\nb\r\n#\r\n#\r\n#\r\n"
                               << QString("1 2 231: the line has 231 bytes; only the first 200 are kept")
                               << QByteArray("Q\r\n@") + QByteArray(199, 'a') + "\r\nb\r\n#\r\n#\r\n#\r\n";
    QTest::newRow("short last question") << kGood + "Q2\n\r\n@a\r\n"
                                         << QString("2 7 2: the file ends after 2 of the question's 6 lines")
                                         << kGood + "Q2\n\r\n@a\r\n#\r\n#\r\n#\r\n#\r\n";
    QByteArray large;
    for (int question = 0; question < 5000; ++question)
        large += kGood;
    QTest::newRow("thousands of questions, the last one short")
        << large + "Q\r\n@a\r\n"
        << QString("5001 30001 2: the file ends after 2 of the question's 6 lines")
        << large + "Q\r\n@a\r\n#\r\n#\r\n#\r\n#\r\n";
    // One blank line more is not ignored: it is the empty text of a second question, which then
    // lacks all five answers.
    QTest::newRow("blank line too many at the end")
        << kGood + "\r\n"
        << QString("2 7 1: the file ends after 1 of the question's 6 lines") << kGood + "\r\n#\r\n#\r\n#\r\n#\r\n#\r\n";
}

// A file that is not clean: the editor names what writing changes, then writes what the trainer
// read from it.
void TestLessonDocument::uncleanFilesSayWhatChanges()
{
    // Checks the two ways to the same result. Bytes writes the cut form and leaves the document as
    // it was, while CutForWrite changes the document itself and returns what it cut. The second is
    // tried on a copy, so that the first document can still be compared with it afterwards.
    QFETCH(QByteArray, file);
    QFETCH(QString, changes);
    QFETCH(QByteArray, written);
    const TLessonDocument document = TLessonDocument::Read(Std(file));
    QCOMPARE(Describe(document.ChangesOnWrite()), changes);
    QCOMPARE(Bytes(document.Bytes()), written);
    // One write is enough: the written file has nothing left to change when it is read back.
    QVERIFY(TLessonDocument::Read(document.Bytes()).ChangesOnWrite().empty());
    // Cut in place, the lesson is what reading the written bytes back gives.
    TLessonDocument cut = document;
    QVERIFY(!cut.CutForWrite().empty());
    QCOMPARE(Bytes(cut.Bytes()), written);
    QVERIFY(cut.ChangesOnWrite().empty());
    const TLessonDocument reread = TLessonDocument::Read(document.Bytes());
    QCOMPARE(cut.Count(), reread.Count());
    for (std::size_t index = 0; index < cut.Count(); ++index)
        QVERIFY(cut.Question(index).Text == reread.Question(index).Text);
}

// Each expected line is in the form that Describe gives. A problem of the whole question names the
// question's first line, while a line that is too long names its own.
void TestLessonDocument::problems_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("edits");
    QTest::addColumn<QString>("problems");

    QTest::newRow("clean") << kGood << QString() << QString();
    // Three problems at once, in a fixed order: text, mark, slots. The limit of three slots is
    // what demands at least two answers.
    QTest::newRow("new question") << QByteArray() << QString("add1")
                                  << QString("1 1 0: the question line is empty\n"
                                             "1 1 0: no answer is marked with \"@\"\n"
                                             "1 1 5: 5 of the 5 answer lines are \"#\"; at most 3 may be");
    // The question already has three slots, which is allowed. Emptying "b" makes a fourth.
    QTest::newRow("fewer than two answers")
        << kGood << QString("a1.2=") << QString("1 1 4: 4 of the 5 answer lines are \"#\"; at most 3 may be");
    QTest::newRow("no right answer, second question") << kGood + "Q2\r\na\r\nb\r\n#\r\n#\r\n#\r\n"
                                                      << QString() << QString("2 7 0: no answer is marked with \"@\"");
    QTest::newRow("several right answers")
        << kGood << QString("a1.2=@b|a1.3=@c")
        << QString("1 1 3: 3 answers are marked with \"@\"; only the last of them counts");
    // Choosing the right answer clears every other mark, so the two typed ones and the first one
    // leave a single mark on answer 3.
    QTest::newRow("marking clears several") << kGood << QString("a1.2=@b|a1.3=@c|r1=3") << QString();
    QTest::newRow("long answer from the file")
        << QByteArray("Q\r\n@a\r\n") + QByteArray(201, 'b') + "\r\n#\r\n#\r\n#\r\n"
        << QString() << QString("1 3 201: the line has 201 bytes; only the first 200 are kept");
    // The same line as in the row before, but replaced by an edit. Edits cut their text to 200
    // bytes at once, so nothing is left to report; only text that came from the file can still be
    // too long.
    QTest::newRow("long answer, edited") << QByteArray("Q\r\n@a\r\n") + QByteArray(201, 'b') + "\r\n#\r\n#\r\n#\r\n"
                                         << QString("a1.2=" + QString(201, 'c')) << QString();
    QTest::newRow("short last question") << kGood + "Q2\r\n@a\r\n"
                                         << QString()
                                         << QString("2 7 2: the file ends after 2 of the question's 6 lines");
    // The edit has completed the question with "#" lines, so it is no longer short. What is
    // reported now is the four slots beside its one answer.
    QTest::newRow("short last question, edited: checked as written")
        << kGood + "Q2\r\n@a\r\n"
        << QString("q2=R") << QString("2 7 4: 4 of the 5 answer lines are \"#\"; at most 3 may be");
    // The three are "ü", "ß" and "ñ", counted for the whole line. The euro sign has a byte in
    // Windows-1251, so answer 3 is not reported.
    QTest::newRow("characters Windows-1251 lacks") << kGood << QString::fromUtf8("q1=Grüße ñ|a1.3=€")
                                                   << QString("1 1 3: the line holds 3 characters that Windows-1251 "
                                                              "has no byte for");
    QTest::newRow("none in UTF-8") << kGood << QString::fromUtf8("q1=Grüße|utf8") << QString();
    QTest::newRow("every question deleted") << kGood << QString("del1") << QString("0 0 0: the file holds no question");
    QTest::newRow("moved questions renumber") << kGood + "Q2\r\na\r\nb\r\n#\r\n#\r\n#\r\n"
                                              << QString("move2>1") << QString("1 1 0: no answer is marked with \"@\"");
}

// The checks run on the model as it is edited: the trainer's checks and the encoding's.
void TestLessonDocument::problems()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, edits);
    QFETCH(QString, problems);
    TLessonDocument document = TLessonDocument::Read(Std(file));
    Apply(document, edits);
    QCOMPARE(Describe(document.Problems()), problems);
    // The encoding problem and FitsEncoding must agree, because Bytes throws when the text does
    // not fit. The comparison below needs bytes, so it is made only when they can be had.
    QCOMPARE(document.FitsEncoding(), !problems.contains(QStringLiteral("Windows-1251")));
    // Whatever the model finds, the trainer's check finds in the written file (once it can be written).
    if (document.FitsEncoding())
        QCOMPARE(Describe(CheckLesson(document.Bytes()).Problems),
                 Describe(TLessonDocument::Read(document.Bytes()).Problems()));
}

// "#", "@" and an empty line all show an empty field, though only "@" is marked. "##" is ordinary
// text, since a slot is a line of exactly one "#".
void TestLessonDocument::answerFields_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<bool>("marked");

    QTest::newRow("plain") << QByteArray("abc") << QByteArray("abc") << false;
    QTest::newRow("marked") << QByteArray("@abc") << QByteArray("abc") << true;
    QTest::newRow("empty slot") << QByteArray("#") << QByteArray() << false;
    QTest::newRow("marked empty") << QByteArray("@") << QByteArray() << true;
    QTest::newRow("# inside") << QByteArray("##") << QByteArray("##") << false;
    QTest::newRow("empty line") << QByteArray() << QByteArray() << false;
}

void TestLessonDocument::answerFields()
{
    QFETCH(QByteArray, answer);
    QFETCH(QByteArray, field);
    QFETCH(bool, marked);
    QCOMPARE(Bytes(AnswerFieldText(Std(answer))), field);
    QCOMPARE(IsMarked(Std(answer)), marked);
}

// A text the file's encoding cannot hold is never written as something else.
void TestLessonDocument::writeNeedsTheEncoding()
{
    TLessonDocument document = TLessonDocument::Read(Std(kGood));
    // A check mark in UTF-8, for which Windows-1251 has no byte. Setting it succeeds; it is
    // writing that refuses, so the text is still there after the conversion and can then be
    // written.
    document.SetAnswerText(0, 2, "\xE2\x9C\x93");
    QVERIFY(!document.FitsEncoding());
    QVERIFY_THROWS_EXCEPTION(Error, document.Bytes());
    document.ConvertToUtf8();
    QVERIFY(document.FitsEncoding());
    QCOMPARE(Bytes(document.Bytes()), QByteArray("\xEF\xBB\xBFQ1\r\n@a\r\n\xE2\x9C\x93\r\n#\r\n#\r\n#\r\n"));
}

// Questions that a reader of another format made become a new lesson, written as one.
void TestLessonDocument::questionsFromAnotherFormat()
{
    std::vector<TLessonQuestion> questions(2);
    questions[0].Question = "Столица?";
    // The answers come with the mark already in front and with empty strings for unused slots,
    // which are written as "#". The texts are UTF-8 here and Windows-1251 in the file.
    questions[0].Answers = {"@Париж", "Лион", "", "", ""};
    // The text has 300 letters before the line end, so the cut at 200 removes both the rest of the
    // letters and "\nnext". It is made when the document is built, which is why no problem is left
    // to report.
    questions[1].Question = std::string(300, 'q') + "\nnext";
    questions[1].Answers = {"a", "@b", "c", "d", "e"};
    TLessonDocument document = TLessonDocument::FromQuestions(questions);
    QCOMPARE(document.Count(), std::size_t(2));
    QVERIFY(document.Problems().empty());
    QCOMPARE(Bytes(document.Bytes()),
             QByteArray("\xD1\xF2\xEE\xEB\xE8\xF6\xE0?\r\n@\xCF\xE0\xF0\xE8\xE6\r\n\xCB\xE8\xEE\xED\r\n#\r\n#\r\n#\r\n")
                 + QByteArray(200, 'q') + "\r\na\r\n@b\r\nc\r\nd\r\ne\r\n");
}

// The GIFT and Aiken versions of the example lesson open as the lesson they were made from.
void TestLessonDocument::opensQuestionBanks_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("gift") << QStringLiteral("russian-english.gift");
    QTest::newRow("aiken") << QStringLiteral("russian-english.aiken.txt");
}

void TestLessonDocument::opensQuestionBanks()
{
    QFETCH(QString, name);
    const QDir examples(QStringLiteral(QUENLARK_EXAMPLES));
    // The reader has to recognise the format and give the lesson in the same order, encoding and
    // line ends as the example, since the comparison below is byte for byte.
    const TLessonDocument document =
        OpenLessonDocument(QFile::encodeName(examples.filePath(name)).toStdString(), quenlark::test::kTrueFalseWords)
            .Document;
    QVERIFY(document.Problems().empty());
    const std::string lesson = ReadFileBytes(QFile::encodeName(examples.filePath("russian-english.qk")).toStdString());
    QVERIFY(document.Bytes() == lesson);
}

void TestLessonDocument::saveKeepsOldVersions_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("saved") << QString();
    QTest::newRow("the write fails") << QStringLiteral("file size limit");
    QTest::newRow("the backup fails") << QStringLiteral("backup is a folder");
}

// Saving: the old version goes to NAME.qk~, the new one in place; whatever fails, the file and
// a backup stay whole and no temporary file is left behind; a new version that cannot be written
// leaves the older backup as it was.
void TestLessonDocument::saveKeepsOldVersions()
{
    // Sets up the folder for one kind of failure, saves once, undoes the process-wide changes and
    // then looks at the error, both files and the folder.
    QFETCH(QString, failure);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("lesson.qk"));
    const QByteArray oldFile = kGood;
    const QByteArray oldBackup = "older version";
    const std::string file = quenlark::test::WriteFile(dir, QStringLiteral("lesson.qk"), oldFile);
    // A folder standing at the backup's name cannot be replaced by a file, so the backup step
    // fails before the lesson is touched.
    if (failure == u"backup is a folder")
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("lesson.qk~")));
    else
        quenlark::test::WriteFile(dir, QStringLiteral("lesson.qk~"), oldBackup);

    // Larger than the limit below, unlike the old version.
    const QByteArray newFile = kGood.repeated(2000);
    rlimit saved {};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write fails with EFBIG instead and the save can report it.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    if (failure == u"file size limit") {
        rlimit small = saved;
        // Only the soft limit is lowered. A process without special rights may raise it again up
        // to the hard limit, which the restoring call below depends on.
        small.rlim_cur = 4096;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    }
    bool failed = false;
    TErrorData named;
    try {
        SaveLessonFile(file, Std(newFile));
    } catch (const Error &error) {
        failed = error.kind() == TErrorKind::WriteFailed;
        named = error.data();
    }
    // The limit and the handler belong to the whole process, so they are put back before the
    // comparisons. QCOMPARE returns from the function when it fails and would leave them in place
    // for the tests that follow.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QCOMPARE(failed, !failure.isEmpty());
    // The failure names the file it befell and why: the backup in the way, the lesson too large.
    if (failure == u"backup is a folder") {
        QCOMPARE(QByteArray::fromStdString(named.Path), QFile::encodeName(path + u'~'));
        QCOMPARE(QByteArray::fromStdString(named.Text), QByteArray("backup"));
        QCOMPARE(named.Number, EISDIR);
    } else if (failure == u"file size limit") {
        // The path is the lesson's own, the one the user knows, even though the new bytes are too
        // large to be written at all. The empty text tells this case from a failed backup.
        QCOMPARE(QByteArray::fromStdString(named.Path), QFile::encodeName(path));
        QCOMPARE(QByteArray::fromStdString(named.Text), QByteArray());
        QCOMPARE(named.Number, EFBIG);
    }
    QCOMPARE(ReadAll(path), failure.isEmpty() ? newFile : oldFile);
    if (failure == u"backup is a folder")
        QVERIFY(QFileInfo(path + u'~').isDir());
    else if (failure == u"file size limit")
        QCOMPARE(ReadAll(path + u'~'), oldBackup); // a save that fails keeps the older backup
    else
        QCOMPARE(ReadAll(path + u'~'), oldFile);
    // Folders are listed as well, because in one row the backup is a folder. Any further name in
    // the list makes the comparison fail.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
             QStringList({QStringLiteral("lesson.qk"), QStringLiteral("lesson.qk~")}));
}

// The superuser saving another user's lesson leaves the lesson and its backup that user's, with
// the lesson's permissions: the user's next save can replace both.
void TestLessonDocument::saveKeepsTheOwner()
{
    if (::geteuid() != 0)
        QSKIP("only the superuser gives a file to another user");
    // Any id other than the superuser's 0 will do; the same number serves as the group.
    constexpr uid_t kOwner = 4242;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("lesson.qk"));
    const QByteArray file = QFile::encodeName(path);
    quenlark::test::WriteFile(dir, QStringLiteral("lesson.qk"), kGood);
    QCOMPARE(::chown(file.constData(), kOwner, kOwner), 0);
    QCOMPARE(::chmod(file.constData(), 0640), 0);

    SaveLessonFile(file.toStdString(), Std(kGood + kGood));
    for (const QByteArray &name : {file, file + '~'}) {
        // The word struct is needed because a function has the name stat as well. Both files are
        // checked, as each save creates a backup that must belong to the user too.
        struct stat info
        {};
        QCOMPARE(::stat(name.constData(), &info), 0);
        QCOMPARE(info.st_uid, kOwner);
        QCOMPARE(info.st_gid, gid_t(kOwner));
        // The mask drops the bits for the file type and keeps the permission bits, so the result
        // can be compared with 0640.
        QCOMPARE(info.st_mode & 07777, mode_t(0640));
    }
    QCOMPARE(ReadAll(path), kGood + kGood);
    QCOMPARE(ReadAll(path + u'~'), kGood);
}

void TestLessonDocument::saveTargets_data()
{
    quenlark::test::AddWriteTargetRows();
}

// Saving replaces a regular file or nothing, through a link only to a regular file; the backup
// beside the name takes the original's bytes and permission bits and replaces a link standing
// there instead of writing where it points. Any other target leaves the folder as it was.
void TestLessonDocument::saveTargets()
{
    using namespace quenlark::test;
    QFETCH(WriteTarget, target);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    PREPARE_WRITE_SCENE(dir.path(), target, kGood);
    // Taken after the scene is built and before the save, so it holds just what the save must keep
    // or replace.
    const Snapshot before = TakeSnapshot(dir.path());
    const QByteArray bytes = kGood.repeated(100);

    const bool failed = WriteFails<WriteError>(
        target, [&] { SaveLessonFile(Std(QFile::encodeName(dir.filePath(TargetName(target)))), Std(bytes)); });

    // The editor's save has no input to keep: the lesson is its own target.
    const bool writes = WriteFileWrites(target) || target == WriteTarget::InputThroughLink;
    Snapshot expected = before;
    if (writes) {
        // A name missing from the snapshot gives an empty value, which means that there was no
        // file yet. The new file then gets the default mode, and no backup is expected.
        const QByteArray original = before.value(WrittenName(target));
        if (original.isEmpty()) {
            expected.insert(WrittenName(target), RegularEntry(NewFileMode(), bytes));
        } else {
            // "file MODE BYTES": the new bytes keep the mode, the backup takes both.
            const qsizetype space = original.indexOf(' ', 5);
            expected.insert(WrittenName(target), original.left(space + 1) + bytes);
            // The new bytes are expected under the name the link leads to, but the backup under
            // the name that was saved to. For a target that is no link the two are the same.
            expected.insert(TargetName(target) + u'~', original);
        }
    }
    QCOMPARE(failed, !writes);
    // The whole folder is compared, so for a refused target this also shows that no entry was
    // added, changed or removed.
    QCOMPARE(TakeSnapshot(dir.path()), expected);
}

void TestLessonDocument::saveExpectsTheFileItRead_data()
{
    quenlark::test::AddOutsideChangeColumns();
    quenlark::test::AddOutsideChangeRows(true);
}

// A save that expects the file as it was read writes nothing, not even the backup, when another
// program changed the file since; saved over without that expectation, the other program's
// version becomes the backup. The stamp of every save is the file's own afterwards, so the next
// save expecting it goes through.
void TestLessonDocument::saveExpectsTheFileItRead()
{
    using namespace quenlark::test;
    QFETCH(OutsideChange, change);
    QFETCH(TFileChange, found);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("lesson.qk"));
    const std::string file = WriteFile(dir, QStringLiteral("lesson.qk"), kGood);
    WriteFile(dir, QStringLiteral("lesson.qk~"), "older version");
    const TOpenedLesson opened = OpenLessonDocument(file, quenlark::test::kTrueFalseWords);
    // The stamp belongs to the state that was read. It has to be there, or the save below would
    // have nothing to expect and would go through in every row.
    QVERIFY(opened.Stamp.has_value());
    QCOMPARE(opened.Document.Count(), std::size_t(1));

    QVERIFY(ChangeFromOutside(path, change));
    const Snapshot outside = TakeSnapshot(dir.path());
    const QByteArray bytes = kGood.repeated(2);
    TSaveResult result = SaveLessonFile(file, Std(bytes), opened.Stamp);
    QCOMPARE(result.Found, found);
    // Rows differ in whether the save is refused. After a refusal the folder must be exactly as
    // the other program left it, and a second save without a stamp then goes through; from here on
    // all rows have been saved once.
    if (!result.Saved()) {
        QCOMPARE(TakeSnapshot(dir.path()), outside);
        result = SaveLessonFile(file, Std(bytes));
        QVERIFY(result.Saved());
    }
    // The backup holds what was on disk just before the successful save. A removed file leaves
    // nothing to copy, so the older backup stays; an appended question is in the backup; in the
    // other rows the bytes are still those first written.
    const QByteArray backup = change == OutsideChange::Removed            ? QByteArray("older version")
                              : change == OutsideChange::QuestionAppended ? kGood + kAppendedQuestion
                                                                          : kGood;
    QCOMPARE(ReadAll(path), bytes);
    QCOMPARE(ReadAll(path + u'~'), backup);

    // The stamp must describe the file after the save. One taken before it would make the editor's
    // own save look like an outside change, and the next save would be refused.
    QCOMPARE(FileChangeSince(file, result.Stamp), TFileChange::Unchanged);
    const QByteArray again = kGood.repeated(3);
    QVERIFY(SaveLessonFile(file, Std(again), result.Stamp).Saved());
    QCOMPARE(ReadAll(path), again);
    QCOMPARE(ReadAll(path + u'~'), bytes);
}

// Runs the tests with a QCoreApplication, so no display is needed. The include below brings in the
// code that moc makes for the class, which has to be compiled here because the class is declared
// in this source file.
QTEST_GUILESS_MAIN(TestLessonDocument)
#include "tst_lessondocument.moc"
