// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/PreviousAnswer.h"
#include "content/QuestionTable.h"
#include "support/TestText.h"

#include <QTest>

using namespace quenlark;
using quenlark::test::Bytes;

// Checks how a stored question record is turned into the texts shown for the previous answer. The
// table-driven test builds a record straight from the row's bytes, presents it, and compares the
// question, the five answers and the marked slot. The last test takes its record from a loaded
// table instead, to show that presenting leaves the stored texts as they were.
class TestPreviousAnswer final : public QObject
{
    Q_OBJECT

private slots:
    void presentsRecords_data();
    void presentsRecords();
    void recordStaysAsStored();
};

void TestPreviousAnswer::presentsRecords_data()
{
    QTest::addColumn<QByteArray>("question");
    QTest::addColumn<QByteArrayList>("answers");
    QTest::addColumn<QByteArray>("shownQuestion");
    QTest::addColumn<QByteArrayList>("shownAnswers");
    // Counted from 1; 0 means that no answer carries a mark.
    QTest::addColumn<int>("marked");

    QTest::newRow("slot 2 marked") << QByteArray("Question") << QByteArrayList {"one", "@two", "three", "four", "five"}
                                   << QByteArray("Question") << QByteArrayList {"one", "two", "three", "four", "five"}
                                   << 2;
    // A lone # is shown as two spaces, not as an empty text.
    QTest::newRow("two blank slots") << QByteArray("Q") << QByteArrayList {"@a", "b", "c", "#", "#"} << QByteArray("Q")
                                     << QByteArrayList {"a", "b", "c", "  ", "  "} << 1;
    // Slots 2 and 4 are both marked. Both lose their @, and slot 4 is reported.
    QTest::newRow("the higher mark wins") << QByteArray("Q") << QByteArrayList {"a", "@b", "c", "@d", "e"}
                                          << QByteArray("Q") << QByteArrayList {"a", "b", "c", "d", "e"} << 4;
    // The text left after the mark is empty, yet slot 3 still counts as marked.
    QTest::newRow("mark alone") << QByteArray("Q") << QByteArrayList {"a", "b", "@", "d", "e"} << QByteArray("Q")
                                << QByteArrayList {"a", "b", "", "d", "e"} << 3;
    QTest::newRow("only the first @ goes") << QByteArray("Q") << QByteArrayList {"@@a", "b", "c", "d", "e"}
                                           << QByteArray("Q") << QByteArrayList {"@a", "b", "c", "d", "e"} << 1;
    // The mark counts only as the very first byte, so a space before it makes it plain text.
    QTest::newRow("@ inside is text") << QByteArray("Q") << QByteArrayList {"a@b", " @c", "", "d", "e"}
                                      << QByteArray("Q") << QByteArrayList {"a@b", " @c", "", "d", "e"} << 0;
    // Blankness is judged on the stored text, before the mark is removed. So @# becomes a visible
    // # and marks slot 4, while the bare # in slot 5 becomes two spaces.
    QTest::newRow("# with more is text") << QByteArray("Q") << QByteArrayList {"#a", "# ", "##", "@#", "#"}
                                         << QByteArray("Q") << QByteArrayList {"#a", "# ", "##", "#", "  "} << 4;
    QTest::newRow("slash to CR") << QByteArray("one/two") << QByteArrayList {"", "", "", "", ""}
                                 << QByteArray("one\rtwo") << QByteArrayList {"", "", "", "", ""} << 0;
    // Each slash gives its own CR and none are merged or trimmed: six bytes in, six bytes out.
    QTest::newRow("slashes at the ends") << QByteArray("/a//b/") << QByteArrayList {"", "", "", "", ""}
                                         << QByteArray("\ra\r\rb\r") << QByteArrayList {"", "", "", "", ""} << 0;
    QTest::newRow("empty record") << QByteArray() << QByteArrayList {"", "", "", "", ""} << QByteArray()
                                  << QByteArrayList {"", "", "", "", ""} << 0;
}

void TestPreviousAnswer::presentsRecords()
{
    QFETCH(QByteArray, question);
    QFETCH(QByteArrayList, answers);
    QFETCH(QByteArray, shownQuestion);
    QFETCH(QByteArrayList, shownAnswers);
    QFETCH(int, marked);

    TQuestionRecord record;
    // The record only views the fetched byte arrays, so these must live until the comparisons are
    // done.
    record.QuestionText = {question.constData(), std::size_t(question.size())};
    for (std::size_t k = 0; k < 5; ++k)
        record.Answers[k] = {answers[qsizetype(k)].constData(), std::size_t(answers[qsizetype(k)].size())};

    const TPreviousAnswer shown = PresentPreviousAnswer(record);
    QCOMPARE(Bytes(shown.QuestionText), shownQuestion);
    QByteArrayList texts;
    for (const std::string_view text : shown.Answers)
        texts << Bytes(text);
    QCOMPARE(texts, shownAnswers);
    QCOMPARE(shown.MarkedSlot, marked);
}

void TestPreviousAnswer::recordStaysAsStored()
{
    TQuestionTable table;
    // Nothing has shuffled the answers, so slot 0 still holds the file's first answer, @x.
    table.Read("a/b\r\n@x\r\ny\r\n#\r\n#\r\n#\r\n");
    const TPreviousAnswer shown = PresentPreviousAnswer(table[0]);
    QCOMPARE(Bytes(shown.Answers[0]), QByteArray("x"));
    // The slash, the mark and the # must all survive, since the table's record is used again after
    // being presented.
    QCOMPARE(Bytes(table[0].QuestionText), QByteArray("a/b"));
    QCOMPARE(Bytes(table[0].Answers[0]), QByteArray("@x"));
    QCOMPARE(Bytes(table[0].Answers[2]), QByteArray("#"));
}

QTEST_APPLESS_MAIN(TestPreviousAnswer)
#include "tst_previousanswer.moc"
