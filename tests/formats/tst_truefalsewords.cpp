// SPDX-License-Identifier: GPL-3.0-or-later
// The true/false words: what each format takes for true or false (kTrueFalseSpellings), and the
// answers both catalogues give such a question in a lesson.

#include "formats/MoodleXml.h"
#include "formats/QuestionFormats.h"
#include "formats/TrueFalseWords.h"
#include "support/TrueFalseWords.h"

#include <QTest>

#include <string>

namespace quenlark {
// The two catalogues' words, declared here alone: the window's and the command line's headers
// name other words alike.
TTrueFalseWords ImportedTrueFalseWords() noexcept;
TTrueFalseWords ConvertedTrueFalseWords() noexcept;
} // namespace quenlark

using namespace quenlark;

Q_DECLARE_METATYPE(quenlark::TTrueFalseWords)

namespace {

/// A bank of format holding one true/false question whose answer block (GIFT) or only answer,
/// of full credit (Moodle XML), is word.
std::string BankOf(TQuestionFormat format, std::string_view word)
{
    if (format == TQuestionFormat::Gift)
        return "Sky is blue {" + std::string(word) + "}\n";
    return "<quiz><question type=\"truefalse\"><questiontext format=\"plain_text\"><text>Sky is blue</text>"
           "</questiontext><answer fraction=\"100\"><text>"
           + std::string(word) + "</text></answer></question></quiz>";
}

TImportResult ReadBank(TQuestionFormat format, const std::string &bank, const TTrueFalseWords &words)
{
    return format == TQuestionFormat::Gift ? ReadGift(bank, words) : ReadMoodleXml(bank, words);
}

} // namespace

class TestTrueFalseWords final : public QObject
{
    Q_OBJECT

private slots:
    void catalogues_data();
    void catalogues();
    void readersTakeTheTable();
};

void TestTrueFalseWords::catalogues_data()
{
    QTest::addColumn<TTrueFalseWords>("words");
    QTest::newRow("window") << ImportedTrueFalseWords();
    QTest::newRow("command line") << ConvertedTrueFalseWords();
}

// Each catalogue's words are the lesson's answers of every spelling the table holds, in its
// order (the true answer first), the same in the window and on the command line; and no format
// takes either for true or false, so that a lesson's answers written to a bank are never read
// back as the other one.
void TestTrueFalseWords::catalogues()
{
    QFETCH(TTrueFalseWords, words);
    QVERIFY(!words.TrueAnswer.empty() && !words.FalseAnswer.empty());
    QVERIFY(words.TrueAnswer != words.FalseAnswer);
    QCOMPARE(words.TrueAnswer, test::kTrueFalseWords.TrueAnswer);
    QCOMPARE(words.FalseAnswer, test::kTrueFalseWords.FalseAnswer);
    for (const TTrueFalseSpelling &spelling : kTrueFalseSpellings) {
        QVERIFY(!TrueFalseOf(spelling.Format, words.TrueAnswer));
        QVERIFY(!TrueFalseOf(spelling.Format, words.FalseAnswer));
        const TImportResult result = ReadBank(spelling.Format, BankOf(spelling.Format, spelling.Word), words);
        QCOMPARE(result.Questions.size(), std::size_t {1});
        const TLessonQuestion &question = result.Questions.front();
        // The true answer first, the right one marked.
        const std::string yes = (spelling.True ? "@" : "") + std::string(words.TrueAnswer);
        const std::string no = (spelling.True ? "" : "@") + std::string(words.FalseAnswer);
        QCOMPARE(question.Answers[0], yes);
        QCOMPARE(question.Answers[1], no);
    }
}

// A reader takes the table's words and no others: a word of the table in another case or with
// spaces is one only where the table says so; other words are none.
void TestTrueFalseWords::readersTakeTheTable()
{
    for (const TTrueFalseSpelling &spelling : kTrueFalseSpellings) {
        QCOMPARE(TrueFalseOf(spelling.Format, spelling.Word), std::optional<bool>(spelling.True));
        std::string other(spelling.Word);
        for (char &c : other)
            c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c - 'A' + 'a');
        QCOMPARE(TrueFalseOf(spelling.Format, other).has_value(), spelling.AnyCase);
        QCOMPARE(TrueFalseOf(spelling.Format, " " + other + "\n").has_value(), spelling.AnyCase);
    }
    QVERIFY(!TrueFalseOf(TQuestionFormat::Gift, "yes"));
    QVERIFY(!TrueFalseOf(TQuestionFormat::Gift, "true"));
    QVERIFY(!TrueFalseOf(TQuestionFormat::MoodleXml, "T"));
    QVERIFY(!TrueFalseOf(TQuestionFormat::MoodleXml, "truth"));
    QVERIFY(!TrueFalseOf(TQuestionFormat::Aiken, "TRUE"));
    // GIFT reads "{true}" as a short answer (skipped), Moodle "True" as true.
    QCOMPARE(ReadGift(BankOf(TQuestionFormat::Gift, "true"), test::kTrueFalseWords).Questions.size(), std::size_t {0});
    const TImportResult moodle = ReadMoodleXml(BankOf(TQuestionFormat::MoodleXml, " True "), test::kTrueFalseWords);
    QCOMPARE(moodle.Questions.size(), std::size_t {1});
}

QTEST_APPLESS_MAIN(TestTrueFalseWords)
#include "tst_truefalsewords.moc"
