// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Messages.h"
#include "content/LessonCheck.h"
#include "content/QuestionTable.h"
#include "formats/HtmlText.h"
#include "formats/MoodleXml.h"
#include "formats/QuestionFormats.h"
#include "runtime/ByteSource.h"
#include "runtime/Errors.h"
#include "runtime/TextFile.h"
#include "support/TestText.h"
#include "support/TrueFalseWords.h"

#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace quenlark;
using quenlark::test::Bytes;
using quenlark::test::kTrueFalseWords;
using quenlark::test::Std;

namespace {

/// Questions as the test tables write them: six lines each, ended by LF, a line break of a
/// question "/".
QByteArray LessonLines(std::vector<TLessonQuestion> questions)
{
    // The vector is taken by value, so this edit leaves the caller's questions alone. In memory a
    // line break of a question is '\n'; turning it into "/" first gives the form that the expected
    // texts use, as in "First/second/third".
    for (TLessonQuestion &question : questions)
        std::replace(question.Question.begin(), question.Question.end(), '\n', '/');
    // UTF-8 without a byte order mark and with plain LF makes the bytes comparable with what Q()
    // builds, whatever encoding or line ends the file under test had.
    return Bytes(LessonFileBytes(questions, {TextEncoding::Utf8, false, "\n"}));
}

/// Problems as the command line names them, one "line N: ..." a line.
QByteArray ProblemLines(const TImportResult &result)
{
    // Problems are joined in the order the reader reported them, so a comparison checks their
    // order as well as their wording. A result without problems gives an empty array, which equals
    // the QByteArray() that rows use for "nothing named".
    QByteArray lines;
    for (const TImportProblem &problem : result.Problems)
        lines += "line " + QByteArray::number(problem.Line) + ": " + Bytes(DescribeImportProblem(problem)) + "\n";
    return lines;
}

/// What a writer left out or changed, one "question N: ..." a line.
QByteArray ExportLines(const TExportResult &result)
{
    // Export problems are numbered by question, counted from 1 in the lesson, while import
    // problems are numbered by line of the file. A skipped question still counts, so later numbers
    // do not shift.
    QByteArray lines;
    for (const TExportProblem &problem : result.Problems)
        lines +=
            "question " + QByteArray::number(problem.Question) + ": " + Bytes(DescribeExportProblem(problem)) + "\n";
    return lines;
}

/// A question with its answers in lesson notation.
QByteArray Q(const char *question, std::initializer_list<const char *> answers)
{
    // Builds the six lines that LessonLines gives for one question: the text, the answers, then
    // "#" up to five slots. Q("Q", {"@a", "b"}) gives "Q\n@a\nb\n#\n#\n#\n". The "@" of the right
    // answer has to be written by the caller. Texts arrive as C strings, so a NUL inside one would
    // end it.
    QByteArray lines = QByteArray(question) + "\n";
    int filled = 0;
    for (const char *answer : answers) {
        lines += QByteArray(answer) + "\n";
        ++filled;
    }
    // Counting on from the answers already written gives the padding: two answers leave three "#"
    // lines, five leave none.
    for (; filled < 5; ++filled)
        lines += "#\n";
    return lines;
}

// Reads a file of the fixture directory whole. The directory comes from a macro that has to be a
// string literal, because it is joined to "/" at compile time. The file is opened without text
// translation, so its own line ends reach the reader under test. A file that cannot be opened
// stops the program through qFatal, instead of letting a comparison go on with empty bytes.
QByteArray Fixture(const char *name)
{
    QFile file(QStringLiteral(QUENLARK_FORMAT_FIXTURES "/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read fixture %s", name);
    return file.readAll();
}

/// The questions with their "#" filled after the answers, as GIFT and Aiken give them back.
std::vector<TLessonQuestion> BlanksLast(std::vector<TLessonQuestion> questions)
{
    // The partition has to be stable: the remaining answers must keep their order, as the
    // comparisons look at positions. {"#", "@a", "#", "b", "#"} becomes {"@a", "b", "#", "#",
    // "#"}. Only the exact text "#" counts as an empty slot, so an answer such as "#b" stays where
    // it is.
    for (TLessonQuestion &question : questions)
        std::stable_partition(question.Answers.begin(), question.Answers.end(),
                              [](const std::string &answer) { return answer != "#"; });
    return questions;
}

// Lesson bytes go through TQuestionTable, so the writers under test get questions as the table
// reads them, in whatever encoding the table settles on for these bytes, and with line breaks as
// '\n' instead of "/".
std::vector<TLessonQuestion> ReadLesson(const QByteArray &bytes)
{
    TQuestionTable table;
    table.Read(Std(bytes));
    return TableQuestions(table);
}

} // namespace

// Qt Test runs the private slots in order of declaration. Where a slot has a partner with the
// suffix _data, that one runs first and fills a table, and the test then runs once for each row; a
// slot without such a partner runs once. The suffix is the only link between the two, so they have
// to be renamed together.
class TestQuestionFormats final : public QObject
{
    Q_OBJECT

private slots:
    void giftItems_data();
    void giftItems();
    void aikenItems_data();
    void aikenItems();
    void moodleGiftExamples();
    void moodleAikenFixture();
    void roundTrips_data();
    void roundTrips();
    void lessonRoundTrips_data();
    void lessonRoundTrips();
    void writersSkipWhatTheyCannotHold_data();
    void writersSkipWhatTheyCannotHold();
    void writersHoldOnlyCharacters_data();
    void writersHoldOnlyCharacters();
    void detectsTheFormat_data();
    void detectsTheFormat();
    void importedLessonReadsAsALesson();
    void moodleXml_data();
    void moodleXml();
    void moodleXmlFileFacts_data();
    void moodleXmlFileFacts();
    void htmlText_data();
    void htmlText();
    void htmlLeftOut_data();
    void htmlLeftOut();
    void linesInPieces_data();
    void linesInPieces();
    void convertedLessonInPieces_data();
    void convertedLessonInPieces();
    void itemsPastTheBound_data();
    void itemsPastTheBound();
    void longLinesAreCut_data();
    void longLinesAreCut();
    void bankFileOfAHugeItem();
};

void TestQuestionFormats::giftItems_data()
{
    // QFETCH in giftItems finds these columns by name and type, so both sides must change
    // together. An empty "problems" cell is a claim too: the item came in and nothing was named.
    QTest::addColumn<QByteArray>("gift");
    QTest::addColumn<QByteArray>("lesson");
    QTest::addColumn<QByteArray>("problems");

    QTest::newRow("answers after the question")
        << QByteArray("Who's buried in Grant's tomb?{~Grant ~Jefferson =no one}")
        << Q("Who's buried in Grant's tomb?", {"Grant", "Jefferson", "@no one"}) << QByteArray();
    // An answer block with text after it leaves a blank of five underscores in the question. The
    // row above has its block at the very end and gets no blank.
    QTest::newRow("answer block inside the sentence")
        << QByteArray("Grant is {~buried =entombed ~living} in Grant's tomb.")
        << Q("Grant is _____ in Grant's tomb.", {"buried", "@entombed", "living"}) << QByteArray();
    // A lone full stop after the block is already enough text for the blank. The line breaks
    // inside the block only separate answers and do not reach their texts.
    QTest::newRow("block before a full stop")
        << QByteArray("Jesus Christ was from {\n  ~Jerusalem\n  =Nazareth\n}.")
        << Q("Jesus Christ was from _____.", {"Jerusalem", "@Nazareth"}) << QByteArray();
    // A true/false item becomes a question with two answers taken from kTrueFalseWords, the word
    // for true first. Only the place of the "@" tells which one is right.
    QTest::newRow("true") << QByteArray("The sun rises in the east.{T}")
                          << Q("The sun rises in the east.", {"@Верно", "Неверно"}) << QByteArray();
    // Both feedback texts after "#" are dropped without a problem line, as a lesson has no place
    // for them.
    QTest::newRow("FALSE with feedback") << QByteArray(
        "Grant is buried in Grant's tomb.{FALSE#No one is buried there.#Right}")
                                         << Q("Grant is buried in Grant's tomb.", {"Верно", "@Неверно"})
                                         << QByteArray();
    QTest::newRow("TRUE and F") << QByteArray("A{TRUE}\n\nB{F}")
                                << Q("A", {"@Верно", "Неверно"}) + Q("B", {"Верно", "@Неверно"}) << QByteArray();
    // The C++ literal doubles each backslash, so the reader sees \~ \= \# \{ \} \: and \\, which
    // lose their backslash. A backslash before another letter, as in \q, stays in the text. The
    // escaped "=" at the start of the first answer is text and does not mark it right: it comes in
    // as "= 2 + 2" without "@".
    QTest::newRow("escapes") << QByteArray(
        "a\\~b \\=c \\#d \\{e\\} f\\:g h\\\\i \\q{~\\= 2 + 2 =\\{x\\} ~back\\\\slash ~\\~\\#\\:}")
                             << Q("a~b =c #d {e} f:g h\\i \\q", {"= 2 + 2", "@{x}", "back\\slash", "~#:"})
                             << QByteArray();
    // Both forms of a break are used here: the two characters \n that GIFT writes for one, and a
    // real line end in the file. Each gives '\n' in the question, which LessonLines shows as "/".
    QTest::newRow("\\n and line breaks become /")
        << QByteArray("First\\nsecond\nthird {=a ~b}\n") << Q("First/second/third", {"@a", "b"}) << QByteArray();
    // An answer takes one line of a lesson, so the break cannot be kept there as it is in a
    // question. The change is named, although the question comes in.
    QTest::newRow("a line break in an answer is a space")
        << QByteArray("Q{=one\\ntwo ~b}") << Q("Q", {"@one two", "b"})
        << QByteArray("line 1: a line break in an answer becomes a space\n");
    // What Moodle's GIFT importer makes of a bank, item by item.
    QTest::newRow("an image is named, the question stays")
        << QByteArray("[html]<p>Who is this? <img src=\"@@PLUGINFILE@@/grant.png\" alt=\"\"></p>{=Grant ~Lee}\n\n"
                      "Two <IMG SRC='a.jpg'> and <img src=\"data:image/png;base64,AAAA\">?{=a ~b}")
        << Q("Who is this?", {"@Grant", "Lee"}) + Q("Two and ?", {"@a", "b"})
        << QByteArray("line 1: the image grant.png is not shown, as a lesson shows none; the question stays\n"
                      "line 3: 2 images (the first: a.jpg) are not shown, as a lesson shows none; the question "
                      "stays\n");
    // Without a format mark the text is read as HTML: the tags go, &amp; becomes "&", and the
    // slashes of the closing tags vanish with them. A real line end is still a break here, unlike
    // under [html], so the second question keeps its two lines.
    QTest::newRow("Moodle's own format is HTML: its \"/\" breaks no line")
        << QByteArray("Who wrote the book <i>Bounce</i> &amp; more?{=Syed ~Gladwell}\n\n"
                      "Line <b>one</b>\nline two{=a ~b}")
        << Q("Who wrote the book Bounce & more?", {"@Syed", "Gladwell"}) + Q("Line one/line two", {"@a", "b"})
        << QByteArray();
    // "~=" marks a right answer, also with a space between the two signs. That makes both "Paris"
    // and "Nice? no" right in the first item, which is why it is skipped with a count of 2, while
    // the second item has just one.
    QTest::newRow("~= is a right answer, without a word")
        << QByteArray("Capital of France?{~=Paris ~Lyon ~ =Nice? no}\n\nQ{~=a ~b ~c}")
        << QByteArray() + Q("Q", {"@a", "b", "c"})
        << QByteArray("line 1: skipped: 2 answers are right; a lesson question has exactly one\n");
    // After "=" the credit is already full, so "%50%" is not taken as a weight and stays in the
    // text of the answer. After "~" the same characters would be read as one, as the rows on half
    // and full credit show.
    QTest::newRow("a weight after = is text; the answer has full credit")
        << QByteArray("Q{=%50%half ~other}") << Q("Q", {"@%50%half", "other"}) << QByteArray();
    // Of all the parts a GIFT item can carry, only the question and the answers come in. The
    // escaped colon in the title must not end it early, and the "####" part must not become text
    // of the last answer. None of what is dropped is named.
    QTest::newRow("title, comments, category, feedback, general feedback")
        << QByteArray("// a comment\n$CATEGORY: $course$/top/Grammar\n::Title \\: one::Q?{\n"
                      "~wrong#not this ~other#nor this\n=right#Very good!\n####General feedback}\n"
                      "\n// after the item\n  // indented comment\n")
        << Q("Q?", {"wrong", "other", "@right"}) << QByteArray();
    // The opening "::" is removed even though no second "::" closes a title, and what follows is
    // read as the question.
    QTest::newRow("a title without end stays out") << QByteArray("::Q{=a ~b}") << Q("Q", {"@a", "b"}) << QByteArray();
    // Credit between none and full has no counterpart in a lesson. The answer stays as a wrong
    // one, and because this changes how the question is marked, it is named.
    QTest::newRow("half credit is a wrong answer, named as Moodle XML names it")
        << QByteArray("Difficult.{~wrong ~%50%half =full}") << Q("Difficult.", {"wrong", "half", "@full"})
        << QByteArray("line 1: an answer of partial credit becomes a wrong answer\n");
    // "%100%" makes an answer right although it starts with "~". A negative weight is simply wrong
    // and, unlike partial credit, is not named.
    QTest::newRow("full credit written as a weight")
        << QByteArray("Q{~%100%full ~%-50%no ~none}") << Q("Q", {"@full", "no", "none"}) << QByteArray();
    QTest::newRow("weights without full credit")
        << QByteArray("Line one\n\nTwo people?{\n~No one\n~%50%Grant\n~%50%Grant's wife}") << QByteArray()
        << QByteArray("line 1: skipped: text without an answer block\n"
                      "line 3: skipped: the answers carry weights but none gets full credit\n");
    QTest::newRow("no right answer") << QByteArray("Q{~a ~b ~c}") << QByteArray()
                                     << QByteArray("line 1: skipped: no answer is marked right with \"=\"\n");
    QTest::newRow("several right answers")
        << QByteArray("\n\nQ{=a =b ~c}") << QByteArray()
        << QByteArray("line 3: skipped: 2 answers are right; a lesson question has exactly one\n");
    QTest::newRow("five answers fit") << QByteArray("Q{=a ~b ~c ~d ~e}") << Q("Q", {"@a", "b", "c", "d", "e"})
                                      << QByteArray();
    QTest::newRow("six answers") << QByteArray("Q{=a ~b ~c ~d ~e ~f}") << QByteArray()
                                 << QByteArray("line 1: skipped: 6 answers; a lesson question holds at most 5\n");
    // The empty answer is removed before the answers are counted. One answer remains, so the
    // question is skipped as well, and the two lines appear in the order of these steps.
    QTest::newRow("one answer") << QByteArray("Q{=a ~}") << QByteArray()
                                << QByteArray("line 1: an answer without text is left out\n"
                                              "line 1: skipped: fewer than two answers\n");
    QTest::newRow("an empty answer is left out, named") << QByteArray("Q{=a ~ ~b}") << Q("Q", {"@a", "b"})
                                                        << QByteArray("line 1: an answer without text is left out\n");
    // The four empty answers are the "~" with a space, both signs of "~~", and "~%0%", whose
    // weight has no text behind it. With "a" and "b" that makes six written answers, yet the
    // question comes in: the limit of five applies to what is left after the empty ones go.
    QTest::newRow("empty answers are named once, counted")
        << QByteArray("Q{=a ~ ~b ~~ ~%0%}") << Q("Q", {"@a", "b"})
        << QByteArray("line 1: 4 answers without text are left out\n");
    // The item has two right answers as well, "a" and "h". Only the number of answers is named, so
    // a question that is skipped gives one reason and not a list of them.
    QTest::newRow("answers past five are counted")
        << QByteArray("Q{=a ~b ~c ~d ~e ~f ~g =h}") << QByteArray()
        << QByteArray("line 1: skipped: 8 answers; a lesson question holds at most 5\n");
    QTest::newRow("other question types")
        << QByteArray("Short{=no one =nobody}\n\nNum{#1822:5}\n\nMatch{=a -> b =c -> d}\n\nEssay{}\n\n"
                      "::Description:: Just text\n\nBroken{=a ~b\n\nBroken}{\n\nTwo{=a ~b} blocks {=c ~d}")
        << QByteArray()
        << QByteArray("line 1: skipped: a short-answer question\n"
                      "line 3: skipped: a numerical question\n"
                      "line 5: skipped: a matching question\n"
                      "line 7: skipped: an essay question (empty answer block)\n"
                      "line 9: skipped: text without an answer block\n"
                      "line 11: skipped: the braces of the answer block do not pair up\n"
                      "line 13: skipped: the braces of the answer block do not pair up\n"
                      "line 15: skipped: the braces of the answer block do not pair up\n");
    // The [html] mark also covers answers without a mark of their own, so "<i>no</i> one" loses
    // its tags. In this format a line end is plain white space, while paragraphs and <br/> make
    // the breaks. The unknown entity is kept as written, so no text is lost, and is named.
    QTest::newRow("html") << QByteArray(
        "[html]<p>Who is <b>buried</b>\n&amp; where&#63;&nbsp;&laquo;x&raquo; &bogus;</p><p>Next<br/>line</p>"
        "{=<i>no</i> one ~Grant &lt;3}")
                          << Q("Who is buried & where?\xC2\xA0«x» &bogus;/Next/line", {"@no one", "Grant <3"})
                          << QByteArray("line 1: the HTML entity &bogus; is not known and stays as written\n");
    // Three entities are unknown: &nope; and &zz9; in the question and &nope2; in an answer. They
    // are counted together over the whole question and quoted by the first one. &amp; and &hearts;
    // are known and do not count.
    QTest::newRow("html: unknown entities named once a question")
        << QByteArray("x\n\n[html]&nope; &amp; &zz9;{=a ~[html]&hearts;&nope2; ~c}")
        << Q("&nope; & &zz9;", {"@a", "\xE2\x99\xA5&nope2;", "c"})
        << QByteArray("line 1: skipped: text without an answer block\n"
                      "line 3: 3 HTML entities are not known (the first: &nope;) and stay as written\n");
    // The ">" inside the comment must not end it. Between two paragraphs the \n adds no second
    // break, so the question has a single "/". In the answer the same pair of paragraphs is joined
    // by a space, and this is named.
    QTest::newRow("html: comment, HTML 4 entities, Moodle's line ends between paragraphs")
        << QByteArray("[html]<p>a <!-- a > b --> &eacute;&hearts;</p>\\n<p>b</p>{=[html]<p>x</p>\\n<p>y</p> ~z}")
        << Q("a \xC3\xA9\xE2\x99\xA5/b", {"@x y", "z"})
        << QByteArray("line 1: a line break in an answer becomes a space\n");
    // Only signs that really enclose a word are markup. An underscore inside snake_case, a star
    // with spaces around it and a run of underscores stay, so a blank drawn as "____" survives.
    QTest::newRow("markdown") << QByteArray(
        "[markdown]Who's buried in **Grant's tomb**, *he* or snake_case, 2 * 3, ____?{=no _one_ ~Grant}")
                              << Q("Who's buried in Grant's tomb, he or snake_case, 2 * 3, ____?", {"@no one", "Grant"})
                              << QByteArray();
    // Under [plain] neither tags nor entities are touched. Under [moodle] tags go but the Markdown
    // stars stay. An answer can set its own format, as the last one does with [html].
    QTest::newRow("plain stays as it stands, Moodle's format shows as HTML")
        << QByteArray("[plain]**x** <b>y</b> &amp;{=a ~b}\n\n[moodle]*m* <i>{=c ~[html]<b>d</b>}")
        << Q("**x** <b>y</b> &amp;", {"@a", "b"}) + Q("*m*", {"@c", "d"}) << QByteArray();
    // In a lesson "@" at the start marks the right answer and a lone "#" an empty slot, so Q1 and
    // Q2 would change their meaning when written. Q3 shows the limits of the rule: the right
    // answer "@a" can be told apart as "@@a", and "#b" is more than a lone "#".
    QTest::newRow("texts a lesson cannot hold")
        << QByteArray("Q1{=a ~@b}\n\nQ2{=a ~\\#}\n\nQ3{=@a ~\\#b}\n\n{=a ~b}") << Q("Q3", {"@@a", "#b"})
        << QByteArray("line 1: skipped: a wrong answer starts with \"@\", which marks the right answer in a lesson\n"
                      "line 3: skipped: an answer is \"#\", which is an empty slot in a lesson\n"
                      "line 7: skipped: the question has no text\n");
    // The reader keeps a long text whole: a lesson file cuts it in its own encoding.
    QTest::newRow("a long text is kept whole")
        << QByteArray(QByteArray(190, 'x') + "\xD1\x8F\xD1\x8F\xD1\x8F\xD1\x8F\xD1\x8F\xD1\x8F{=a ~b}")
        << Q(QByteArray(QByteArray(190, 'x') + "\xD1\x8F\xD1\x8F\xD1\x8F\xD1\x8F\xD1\x8F\xD1\x8F").constData(),
             {"@a", "b"})
        << QByteArray();
    // The tab, the 1A byte and the 01 byte give the count of 3. The space that replaces the last
    // one stands at the end of the answer and is trimmed away, so the answer is just "a".
    QTest::newRow("control characters") << QByteArray("Q\tx\x1Ay{=a\x01 ~b}") << Q("Q x y", {"@a", "b"})
                                        << QByteArray("line 1: 3 tabs or control characters become spaces\n");
    // In an answer "#" would start the feedback, so the reference there is written with "\#"; in
    // the question text it needs no escape. The second item is skipped as numerical, and its own
    // bad reference is not named: for a question left out, the reason for the skip is enough.
    QTest::newRow("HTML references of no character")
        << QByteArray("[html]Q&#0;x{=a&\\#xD800; ~b}\n\n[html]Skipped &#0;{#1}") << Q("Qx", {"@a", "b"})
        << QByteArray("line 1: 2 references and characters in the HTML are none a text can hold (the first: &#0;) "
                      "and are left out\n"
                      "line 3: skipped: a numerical question\n");
    QTest::newRow("CR LF") << QByteArray("Q1\r\n{=a ~b}\r\n\r\n// c\r\nQ2{=c ~d}\r\n")
                           << Q("Q1", {"@a", "b"}) + Q("Q2", {"@c", "d"}) << QByteArray();
    QTest::newRow("CR") << QByteArray("Q1{=a ~b}\r\rQ2\r{=c ~d}\r\rShort{=x}")
                        << Q("Q1", {"@a", "b"}) + Q("Q2", {"@c", "d"})
                        << QByteArray("line 6: skipped: a short-answer question\n");
    QTest::newRow("UTF-8 with byte order mark") << QByteArray(
        "\xEF\xBB\xBF\xD0\x92\xD0\xBE\xD0\xBF\xD1\x80\xD0\xBE\xD1\x81{=\xD0\xB4\xD0\xB0 ~\xD0\xBD\xD0\xB5\xD1\x82}")
                                                << Q("Вопрос", {"@да", "нет"}) << QByteArray();
    // These bytes are not valid UTF-8 and no byte order mark stands before them, so the text is
    // read as Windows-1251.
    QTest::newRow("Windows-1251") << QByteArray("\xC2\xEE\xEF\xF0\xEE\xF1{=\xE4\xE0 ~\xED\xE5\xF2}")
                                  << Q("Вопрос", {"@да", "нет"}) << QByteArray();
    // A byte order mark settles the encoding. A broken byte after it becomes U+FFFD by itself and
    // does not turn the whole file into Windows-1251, as it would without the mark.
    QTest::newRow("bytes that are not UTF-8 after a byte order mark")
        << QByteArray("\xEF\xBB\xBFQ\xFF{=a ~b\xC0}") << Q("Q\xEF\xBF\xBD", {"@a", "b\xEF\xBF\xBD"}) << QByteArray();
}

void TestQuestionFormats::giftItems()
{
    QFETCH(QByteArray, gift);
    QFETCH(QByteArray, lesson);
    QFETCH(QByteArray, problems);

    // The words for true and false are passed in, since a T or F item has no answer texts of its
    // own. Questions and problems are compared apart, so a row can check both an item that is
    // named and one that comes in from the same text.
    const TImportResult result = ReadGift(Std(gift), kTrueFalseWords);
    QCOMPARE(result.Format, TQuestionFormat::Gift);
    QCOMPARE(LessonLines(result.Questions), lesson);
    QCOMPARE(ProblemLines(result), problems);
}

void TestQuestionFormats::aikenItems_data()
{
    QTest::addColumn<QByteArray>("aiken");
    QTest::addColumn<QByteArray>("lesson");
    QTest::addColumn<QByteArray>("problems");

    QTest::newRow("letters with ) and .")
        << QByteArray("Q1\nA) one\nB) two\nANSWER: B\n\nQ2\nA. x\nB. y\nC. z\nANSWER: A\n")
        << Q("Q1", {"one", "@two"}) + Q("Q2", {"@x", "y", "z"}) << QByteArray();
    // Spaces and tabs around a line are trimmed before it is looked at, and neither an option nor
    // the ANSWER line needs a space after its sign.
    QTest::newRow("no space, tabs, spaces around")
        << QByteArray("  Qu  \n\tA)one\nB.\ttwo  \nANSWER:B\n") << Q("Qu", {"one", "@two"}) << QByteArray();
    QTest::newRow("a small answer letter")
        << QByteArray("Qu\nA) x\nB) y\nANSWER: b\n") << Q("Qu", {"x", "@y"}) << QByteArray();
    QTest::newRow("five options fit") << QByteArray("Qu\nA) a\nB) b\nC) c\nD) d\nE) e\nANSWER: E\n")
                                      << Q("Qu", {"a", "b", "c", "d", "@e"}) << QByteArray();
    // A question with too many options is named at its own first line, not at the option that is
    // one too many.
    QTest::newRow("six options") << QByteArray("Qu\nA) a\nB) b\nC) c\nD) d\nE) e\nF) f\nANSWER: F\n") << QByteArray()
                                 << QByteArray("line 1: skipped: 6 answers; a lesson question holds at most 5\n");
    // The errors of Moodle's own Aiken test, at the lines where Moodle names them.
    QTest::newRow("Moodle's errors")
        << QByteArray("A question with too few answers\nA) Only\nANSWER: A\n"
                      "\nA) Not in a question\n\nANSWER: A\n\n"
                      "A good question\nA) Correct\nB) Incorrect\nANSWER: A\n\n"
                      "A question started but not finished\nA) x\nB) y\n\n"
                      "A second good question\nA)Incorrect (No space)\nB.Correct (No space)\nANSWER: B\n")
        << Q("A good question", {"@Correct", "Incorrect"})
               + Q("A second good question", {"Incorrect (No space)", "@Correct (No space)"})
        << QByteArray("line 3: skipped: fewer than two answers\n"
                      "line 5: question not started; the line is ignored\n"
                      "line 7: question not started; the line is ignored\n"
                      "line 18: skipped: question not finished before the next question started\n");
    // Here the fault lies in the ANSWER line, so that line is named: 4, 8 and 12, the last of the
    // four lines of each question. The letter is quoted as written, also when it is Cyrillic or
    // absent.
    QTest::newRow("an answer letter that names no option")
        << QByteArray("Q1\nA) x\nB) y\nANSWER: C\nQ2\nA) x\nB) y\nANSWER: \xD0\x91\nQ3\nA) x\nB) y\nANSWER:\n")
        << QByteArray()
        << QByteArray("line 4: skipped: \"ANSWER: C\" names no option (the question has 2)\n"
                      "line 8: skipped: \"ANSWER: \xD0\x91\" names no option (the question has 2)\n"
                      "line 12: skipped: \"ANSWER: \" names no option (the question has 2)\n");
    // Without an ANSWER line the open question is reported only when the file ends. It is named at
    // its first line, 5, as there is no later line to point to.
    QTest::newRow("the file ends in a question")
        << QByteArray("Q1\nA) x\nB) y\nANSWER: A\nQ2\nA) x\n") << Q("Q1", {"@x", "y"})
        << QByteArray("line 5: skipped: the file ends before the question's ANSWER line\n");
    // A line of fewer than two characters is ignored wherever it stands, so "?" is no question and
    // "B" no option. WriteAiken follows the same rule from the other side and skips a question
    // that short.
    QTest::newRow("short lines are passed over")
        << QByteArray("?\nQu\n\nA) x\nB\nB) y\nANSWER: A\n") << Q("Qu", {"@x", "y"}) << QByteArray();
    // An option without text makes the whole question fail, whereas ReadGift leaves an empty
    // answer out and keeps the rest. All three questions are named at their first lines: 1, 5 and
    // 9.
    QTest::newRow("texts a lesson cannot hold")
        << QByteArray("Q1\nA) x\nB) @y\nANSWER: A\nQ2\nA) x\nB) #\nANSWER: A\nQ3\nA)\nB) y\nANSWER: B\n")
        << QByteArray()
        << QByteArray("line 1: skipped: a wrong answer starts with \"@\", which marks the right answer in a lesson\n"
                      "line 5: skipped: an answer is \"#\", which is an empty slot in a lesson\n"
                      "line 9: skipped: an answer has no text\n");
    // A slash passes through unchanged, in the question and in an answer. The row also ends
    // without a line end, so the ANSWER line has to count although nothing closes it.
    QTest::newRow("a / stays a line break") << QByteArray("Line one / line two\nA) a/b\nB) c\nANSWER: A")
                                            << Q("Line one / line two", {"@a/b", "c"}) << QByteArray();
    QTest::newRow("CR LF") << QByteArray("Qu\r\nA) x\r\nB) y\r\nANSWER: A\r\n\r\nA) z\r\n") << Q("Qu", {"@x", "y"})
                           << QByteArray("line 6: question not started; the line is ignored\n");
    QTest::newRow("CR") << QByteArray("Qu\rA) x\rB) y\rANSWER: B\r\rA) z") << Q("Qu", {"x", "@y"})
                        << QByteArray("line 6: question not started; the line is ignored\n");
    QTest::newRow("Windows-1251") << QByteArray(
        "\xC2\xEE\xEF\xF0\xEE\xF1\r\nA) \xE4\xE0\r\nB) \xED\xE5\xF2\r\nANSWER: A\r\n")
                                  << Q("Вопрос", {"@да", "нет"}) << QByteArray();
}

void TestQuestionFormats::aikenItems()
{
    QFETCH(QByteArray, aiken);
    QFETCH(QByteArray, lesson);
    QFETCH(QByteArray, problems);

    // ReadAiken takes no words for true and false: the format writes its answers out, so such a
    // question is one with ordinary options.
    const TImportResult result = ReadAiken(Std(aiken));
    QCOMPARE(result.Format, TQuestionFormat::Aiken);
    QCOMPARE(LessonLines(result.Questions), lesson);
    QCOMPARE(ProblemLines(result), problems);
}

// Moodle's own GIFT examples: every multiple-choice and true/false item becomes a question,
// every other item is named with its first line.
void TestQuestionFormats::moodleGiftExamples()
{
    // The example file repeats some questions, so those have names here, and the expected text is
    // joined from them in the order of the file.
    const TImportResult result = ReadGift(Std(Fixture("gift-examples.txt")), kTrueFalseWords);
    const QByteArray tomb = Q("Who's buried in Grant's tomb?", {"Grant", "Jefferson", "@no one"});
    const QByteArray entombed = Q("Grant is _____ in Grant's tomb.", {"buried", "@entombed", "living"});
    const QByteArray notBuried = Q("Grant is buried in Grant's tomb.", {"Верно", "@Неверно"});
    const QByteArray thanksgiving = Q("The American holiday of Thanksgiving is celebrated on the _____ Thursday of "
                                      "November.",
                                      {"second", "third", "@fourth"});
    // All questions are compared as one text, so an item that is missing, doubled or out of place
    // fails the test just like a wrong answer. The items that are skipped leave no gap between
    // their neighbours.
    QCOMPARE(
        LessonLines(result.Questions),
        tomb + entombed
            + notBuried
            // Multiple choice, true/false
            + tomb + entombed + thanksgiving
            + Q("Japanese characters originally came from what country?", {"India", "@China", "Korea", "Egypt"})
            + notBuried
            + Q("The sun rises in the east.", {"@Верно", "Неверно"})
            // Question name: the title goes, the line break stays
            + Q("The American holiday of Thanksgiving is/celebrated on the _____ Thursday of November.",
                {"second", "third", "@fourth"})
            // Feedback, weights
            + Q("What's the answer to this multiple-choice question?",
                {"wrong answer", "another wrong answer", "@right answer"})
            + notBuried + Q("Difficult question.", {"wrong answer", "half credit answer", "@full credit answer"})
            + Q("Jesus Christ was from _____.", {"Jerusalem", "Bethlehem", "Galilee", "@Nazareth"})
            // Special characters
            + Q("Which answer equals 5?", {"= 2 + 2", "@= 2 + 3", "= 2 + 4"})
            // The examples from the importer, and the more complicated ones
            + tomb + entombed + notBuried + entombed
            + Q("Difficult multiple choice question.", {"wrong answer", "half credit answer", "@full credit answer"}));
    QCOMPARE(ProblemLines(result), QByteArray("line 14: skipped: a short-answer question\n"
                                              "line 16: skipped: a numerical question\n"
                                              "line 43: skipped: a short-answer question\n"
                                              "line 45: skipped: a short-answer question\n"
                                              "line 55: skipped: a matching question\n"
                                              "line 61: skipped: a matching question\n"
                                              "line 70: skipped: a numerical question\n"
                                              "line 72: skipped: a numerical question\n"
                                              "line 74: skipped: a numerical question\n"
                                              "line 76: skipped: a numerical question\n"
                                              "line 85: skipped: a numerical question\n"
                                              "line 90: skipped: a short-answer question\n"
                                              "line 103: skipped: a short-answer question\n"
                                              "line 108: skipped: a short-answer question\n"
                                              "line 115: an answer of partial credit becomes a wrong answer\n"
                                              "line 117: an answer of partial credit becomes a wrong answer\n"
                                              "line 123: skipped: a short-answer question\n"
                                              "line 130: skipped: the answers carry weights but none gets full credit\n"
                                              "line 136: skipped: the answers carry weights but none gets full credit\n"
                                              "line 148: skipped: 6 answers; a lesson question holds at most 5\n"
                                              "line 173: skipped: a short-answer question\n"
                                              "line 175: skipped: a numerical question\n"
                                              "line 177: skipped: a matching question\n"
                                              "line 190: an answer of partial credit becomes a wrong answer\n"
                                              "line 195: skipped: a short-answer question\n"
                                              "line 202: skipped: a numerical question\n"));
    QCOMPARE(LineEndNames(result.LineEnds), std::string("LF line ends"));
    QCOMPARE(result.Encoding, TextEncoding::Utf8);
}

void TestQuestionFormats::moodleAikenFixture()
{
    // Aiken is plain text, so the tag, the quotes and the "&" in the second question have to come
    // through unchanged, where the GIFT and XML readers could take them for markup.
    const TImportResult result = ReadAiken(Std(Fixture("questions.aiken.txt")));
    QCOMPARE(LessonLines(result.Questions),
             Q("The Moodle project was started by:", {"Petr Skoda", "@Martin Dougiamas", "Eloy Lafuente", "Tim Hunt"})
                 + Q("Moodle's abilities include handling user input that includes <html class=\"cool\"> & images:",
                     {"@True", "False"}));
    QVERIFY(result.Problems.empty());
}

void TestQuestionFormats::roundTrips_data()
{
    QTest::addColumn<QByteArray>("lesson");

    // Reads an example lesson the way Fixture reads a bank, but from the directory of the
    // examples. A missing file stops the run here too, before a row with empty bytes could be
    // added.
    const auto example = [](const char *name) {
        QFile file(QStringLiteral(QUENLARK_EXAMPLES "/") + QLatin1String(name));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read example %s", name);
        return file.readAll();
    };
    QTest::newRow("russian-english.qk") << example("russian-english.qk");
    QTest::newRow("russian-english.utf8.qk") << example("russian-english.utf8.qk");
    QTest::newRow("format-help.qk") << example("format-help.qk");
    // What GIFT would otherwise read as its own syntax.
    QTest::newRow("GIFT's characters") << QByteArray(
        "Q {x} ~y =z #w ::t:: \\n /line/ //// end\r\n@= 2 + 3\r\n~tilde\r\n#\r\n{brace} #hash\r\nback\\slash\r\n"
        "[html]<b>Q</b>\r\n#\r\n@%50%weight\r\n[plain]x\r\n#\r\n#\r\n"
        "Q3 //comment\r\nT\r\n@F\r\n#\r\n#\r\n#\r\n"
        "$CATEGORY: x\r\n@a -> b\r\n=c\r\n#\r\n#\r\n#\r\n");
    // The text mixes characters that Windows-1251 has, such as Cyrillic, the numero sign and the
    // euro, with letters such as "ü" and a character of four UTF-8 bytes, which it lacks. The
    // first slot is "#", so the right answer has to move up when the question is read back.
    QTest::newRow("Windows-1251 and UTF-8 text")
        << QByteArray("\xEF\xBB\xBF\xD0\x81\xD0\xBB\xD0\xBA\xD0\xB0 \xE2\x84\x96"
                      "1 \xE2\x80\x94 \xC2\xAB\xD0\xB4\xD0\xB0\xC2\xBB"
                      " \xE2\x82\xAC Gr\xC3\xBC\xC3\x9F\xC3\xA9\r\n#\r\n@\xF0\x9F\x98\x80\r\nx\r\n#\r\n#\r\n");
}

// A lesson written as GIFT or Aiken and read back keeps every question; only its "#" filled
// move behind the answers.
void TestQuestionFormats::roundTrips()
{
    QFETCH(QByteArray, lesson);
    const std::vector<TLessonQuestion> questions = ReadLesson(lesson);
    // An empty list would pass all the comparisons below without testing a thing, so it is ruled
    // out first.
    QVERIFY(!questions.empty());

    // The path is the same for each format: write the questions, expect the problems, read the
    // bytes back, and compare with the questions after BlanksLast. A bank has no empty slots, so
    // the original order of the "#" cannot come back.
    const TExportResult gift = WriteGift(questions);
    QVERIFY(gift.Problems.empty());
    QCOMPARE(gift.Written, static_cast<std::int64_t>(questions.size()));
    const TImportResult fromGift = ReadGift(gift.Bytes, kTrueFalseWords);
    QCOMPARE(ProblemLines(fromGift), QByteArray());
    QCOMPARE(LessonLines(fromGift.Questions), LessonLines(BlanksLast(questions)));

    // An Aiken question is one line: its line breaks become spaces, and are named.
    const TExportResult aiken = WriteAiken(questions);
    // The expected outcome is worked out from the lesson itself: the questions as Aiken gives them
    // back, and one problem for each question that had a line break.
    std::vector<TLessonQuestion> oneLine = BlanksLast(questions);
    std::vector<TExportProblem> breaks;
    // The search has to come before the replacement on the same string, as afterwards no break is
    // left to find. A question with several breaks still gives a single entry, numbered from 1.
    for (std::size_t i = 0; i < oneLine.size(); ++i) {
        std::string &question = oneLine[i].Question;
        if (question.find('\n') != std::string::npos)
            breaks.push_back({TExportIssue::BreakToSpace, static_cast<std::int64_t>(i) + 1, 0, 0});
        std::replace(question.begin(), question.end(), '\n', ' ');
    }
    QCOMPARE(aiken.Problems, breaks);
    const TImportResult fromAiken = ReadAiken(aiken.Bytes);
    QCOMPARE(ProblemLines(fromAiken), QByteArray());
    QCOMPARE(LessonLines(fromAiken.Questions), LessonLines(oneLine));

    const TExportResult xml = WriteMoodleXml(questions);
    QVERIFY(xml.Problems.empty());
    const TImportResult fromXml = ReadMoodleXml(xml.Bytes, kTrueFalseWords);
    QCOMPARE(ProblemLines(fromXml), QByteArray());
    QCOMPARE(LessonLines(fromXml.Questions), LessonLines(BlanksLast(questions)));

    // And back to a lesson file, read as the trainer reads it.
    QCOMPARE(LessonLines(ReadLesson(Bytes(NewLessonFile(fromGift.Questions).Bytes))),
             LessonLines(BlanksLast(questions)));
    // The two counts are equal only if no LF stands without a CR before it: "a\r\nb\n" would give
    // 1 and 2. So both writers must end their lines with CR LF throughout.
    QCOMPARE(Bytes(gift.Bytes).count("\r\n"), Bytes(gift.Bytes).count('\n'));
    QCOMPARE(Bytes(aiken.Bytes).count("\r\n"), Bytes(aiken.Bytes).count('\n'));
}

void TestQuestionFormats::lessonRoundTrips_data()
{
    QTest::addColumn<QByteArray>("lesson");
    QTest::addColumn<TQuestionFormat>("format");
    QTest::addColumn<QByteArray>("exported"); // what writing the format names
    QTest::addColumn<QByteArray>("imported"); // what reading it back names
    QTest::addColumn<QByteArray>("changes");  // what writing the lesson again names
    QTest::addColumn<QByteArray>("back");     // the lesson file written again

    // A 150-letter Russian question fits a Windows-1251 line (150 bytes, 300 in UTF-8); the
    // second question has a line break ("/") and an empty answer line.
    const QByteArray da = "@\xE4\xE0\r\n\xED\xE5\xF2\r\n#\r\n#\r\n#\r\n"; // @да, нет
    // The byte FF is one Cyrillic letter, so the question is 150 bytes here and 300 in UTF-8. If a
    // step measured it in UTF-8, it would be cut and the "changes" column would not be empty. The
    // third answer of the second question is an empty line.
    const QByteArray windows1251 = QByteArray(150, '\xFF') + "\r\n" + da + "Speed/km\r\n@a\r\nb\r\n\r\n#\r\n#\r\n";
    // What should come back differs in one place only: the empty answer line has become "#",
    // because the writer of the bank leaves that answer out.
    const QByteArray windows1251Back = QByteArray(150, '\xFF') + "\r\n" + da + "Speed/km\r\n@a\r\nb\r\n#\r\n#\r\n#\r\n";
    // In UTF-8 a line holds 100 Russian letters; "ü" keeps the lesson in UTF-8.
    const QByteArray ya = "\xD1\x8F";
    const QByteArray daUtf8 = "@\xD0\xB4\xD0\xB0\r\n\xD0\xBD\xD0\xB5\xD1\x82\r\n#\r\n#\r\n#\r\n";
    // Here the long question fills its line exactly, with 100 letters of two bytes. The literal is
    // split before "e" because that letter is also a hex digit and would otherwise be read as part
    // of the escape \x9F.
    const QByteArray utf8 = "\xEF\xBB\xBF" + ya.repeated(100) + "\r\n" + daUtf8
                            + "Gr\xC3\xBC\xC3\x9F"
                              "e/km\r\n@a\r\nb\r\n\r\n#\r\n#\r\n";
    const QByteArray utf8Back = "\xEF\xBB\xBF" + ya.repeated(100) + "\r\n" + daUtf8
                                + "Gr\xC3\xBC\xC3\x9F"
                                  "e/km\r\n@a\r\nb\r\n#\r\n#\r\n#\r\n";
    // Question 2 loses its empty answer in all three formats. Aiken adds a second problem, since
    // it also has to give up the line break, so its expected text is this one with a line after
    // it.
    const QByteArray empty = "question 2: answer 3 has no text and is left out\n";
    const QByteArray spaces = empty + "question 2: the line breaks of the question become spaces\n";

    QTest::newRow("Windows-1251, GIFT") << windows1251 << TQuestionFormat::Gift << empty << QByteArray() << QByteArray()
                                        << windows1251Back;
    // Aiken turns the break into a space, and a space does not become a break again on the way
    // back. The expected file is therefore a copy with "Speed km"; the copy is needed because
    // replace changes the array it is called on.
    QTest::newRow("Windows-1251, Aiken") << windows1251 << TQuestionFormat::Aiken << spaces << QByteArray()
                                         << QByteArray() << QByteArray(windows1251Back).replace("Speed/km", "Speed km");
    QTest::newRow("Windows-1251, Moodle XML")
        << windows1251 << TQuestionFormat::MoodleXml << empty << QByteArray() << QByteArray() << windows1251Back;
    QTest::newRow("UTF-8, GIFT") << utf8 << TQuestionFormat::Gift << empty << QByteArray() << QByteArray() << utf8Back;
    QTest::newRow("UTF-8, Aiken") << utf8 << TQuestionFormat::Aiken << spaces << QByteArray() << QByteArray()
                                  << QByteArray(utf8Back).replace("e/km", "e km");
    QTest::newRow("UTF-8, Moodle XML") << utf8 << TQuestionFormat::MoodleXml << empty << QByteArray() << QByteArray()
                                       << utf8Back;
}

// A lesson written to a bank and back keeps its texts whole in its own encoding; what a step
// changes is named there.
void TestQuestionFormats::lessonRoundTrips()
{
    QFETCH(QByteArray, lesson);
    QFETCH(TQuestionFormat, format);
    QFETCH(QByteArray, exported);
    QFETCH(QByteArray, imported);
    QFETCH(QByteArray, changes);
    QFETCH(QByteArray, back);

    // The chain runs from lesson to bank, to questions, and to lesson again. What is named is
    // checked after each step, so a loss shows up at the step that caused it and not only in the
    // final bytes.
    const TExportResult bank = WriteQuestions(ReadLesson(lesson), format);
    QCOMPARE(ExportLines(bank), exported);
    const TImportResult read = ReadImport(bank.Bytes, format, kTrueFalseWords);
    QCOMPARE(ProblemLines(read), imported);
    // No encoding is passed on: the lesson writer has to find it from the texts alone. The rows
    // expect Windows-1251 to return as such and the UTF-8 lesson to return with its byte order
    // mark.
    const TExportResult again = WriteQuestions(read.Questions, TQuestionFormat::Lesson);
    QCOMPARE(ExportLines(again), changes);
    QCOMPARE(Bytes(again.Bytes), back);
    // The bytes are right only if the lesson check also finds nothing to complain about, which the
    // comparison with the expected file does not say by itself.
    QCOMPARE(CheckLesson(again.Bytes).ProblemCount, 0);
}

void TestQuestionFormats::writersSkipWhatTheyCannotHold_data()
{
    QTest::addColumn<QByteArray>("lesson");
    QTest::addColumn<int>("giftWritten");
    QTest::addColumn<QByteArray>("giftProblems");
    QTest::addColumn<int>("aikenWritten");
    QTest::addColumn<QByteArray>("aikenProblems");

    // Q4 is the only question that can be written, hence the 1 for both formats. Q3 has four "#"
    // and a single real answer. The problems carry the position in the lesson, so a skipped
    // question keeps its number.
    QTest::newRow("no mark, two marks, one answer")
        << QByteArray("Q1\na\nb\n#\n#\n#\nQ2\n@a\n@b\n#\n#\n#\nQ3\n#\n@a\n#\n#\n#\nQ4\n@a\nb\n#\n#\n#\n") << 1
        << QByteArray("question 1: no answer is marked with \"@\"; skipped\n"
                      "question 2: 2 answers are marked with \"@\"; skipped\n"
                      "question 3: fewer than two answers; skipped\n")
        << 1
        << QByteArray("question 1: no answer is marked with \"@\"; skipped\n"
                      "question 2: 2 answers are marked with \"@\"; skipped\n"
                      "question 3: fewer than two answers; skipped\n");
    // GIFT can hold all four questions. In Aiken the first three would be read as an option or an
    // ANSWER line and the last would be ignored as too short, so none is written and the file has
    // no question in it.
    QTest::newRow("questions Aiken cannot tell from options")
        << QByteArray("A) x\n@a\nb\n#\n#\n#\nB. y\n@a\nb\n#\n#\n#\nANSWER: A\n@a\nb\n#\n#\n#\n?\n@a\nb\n#\n#\n#\n") << 4
        << QByteArray() << 0
        << QByteArray("question 1: the question starts like an Aiken option or ANSWER line; skipped\n"
                      "question 2: the question starts like an Aiken option or ANSWER line; skipped\n"
                      "question 3: the question starts like an Aiken option or ANSWER line; skipped\n"
                      "question 4: the question is shorter than two characters, which Aiken ignores; skipped\n");
}

void TestQuestionFormats::writersSkipWhatTheyCannotHold()
{
    QFETCH(QByteArray, lesson);
    QFETCH(int, giftWritten);
    QFETCH(QByteArray, giftProblems);
    QFETCH(int, aikenWritten);
    QFETCH(QByteArray, aikenProblems);

    const std::vector<TLessonQuestion> questions = ReadLesson(lesson);
    const TExportResult gift = WriteGift(questions);
    QCOMPARE(gift.Written, giftWritten);
    QCOMPARE(ExportLines(gift), giftProblems);
    // Reading the file back guards against a skipped question leaving part of itself behind: the
    // reader must find just as many questions as the writer claims to have written.
    QCOMPARE(static_cast<int>(ReadGift(gift.Bytes, kTrueFalseWords).Questions.size()), giftWritten);
    const TExportResult aiken = WriteAiken(questions);
    QCOMPARE(aiken.Written, aikenWritten);
    QCOMPARE(ExportLines(aiken), aikenProblems);
    QCOMPARE(static_cast<int>(ReadAiken(aiken.Bytes).Questions.size()), aikenWritten);
}

void TestQuestionFormats::writersHoldOnlyCharacters_data()
{
    QTest::addColumn<QByteArray>("lesson");
    QTest::addColumn<TQuestionFormat>("format");
    QTest::addColumn<QByteArray>("problems"); // what writing names
    QTest::addColumn<QByteArray>("back");     // the questions read back from the file

    // Turns one lesson into three rows. GIFT and Aiken are both plain UTF-8 text and share their
    // expectations; Moodle XML gets its own, because XML forbids characters that the other two can
    // carry.
    const auto rows = [](const char *name, const QByteArray &lesson, const QByteArray &problems, const QByteArray &back,
                         const QByteArray &xmlProblems, const QByteArray &xmlBack) {
        QTest::addRow("%s, GIFT", name) << lesson << TQuestionFormat::Gift << problems << back;
        QTest::addRow("%s, Aiken", name) << lesson << TQuestionFormat::Aiken << problems << back;
        QTest::addRow("%s, Moodle XML", name) << lesson << TQuestionFormat::MoodleXml << xmlProblems << xmlBack;
    };
    const QByteArray fffd = "\xEF\xBF\xBD";
    const QByteArray noCharacter = " that the file cannot hold becomes U+FFFD (a byte that is no UTF-8, or U+FFFE "
                                   "or U+FFFF in XML)\n";
    // XML has no U+FFFE and U+FFFF; GIFT and Aiken, UTF-8 text, hold them.
    const QByteArray nonCharacters = "\xEF\xBB\xBFQ\xEF\xBF\xBE\n@a\nb\xEF\xBF\xBF\n#\n#\n#\n";
    // The question and its second answer are named apart, each with its own problem, and only for
    // XML. The other two formats give both characters back unchanged and name nothing.
    rows("U+FFFE and U+FFFF", nonCharacters, QByteArray(), Q("Q\xEF\xBF\xBE", {"@a", "b\xEF\xBF\xBF"}),
         "question 1: a character of the question" + noCharacter + "question 1: a character of answer 2" + noCharacter,
         Q("Q" + fffd, {"@a", "b" + fffd}));
    // В, да, нет in Windows-1251, with a NUL, an escape, a unit separator and a tab.
    const QByteArray controls =
        QByteArray("\xC2\x01\x1B?\n@\xE4\xE0") + '\0' + QByteArray("\xE4\xE0\n\xED\xE5\xF2\t!\n#\n#\n#\n");
    // The question holds two control characters, 01 and 1B; the first answer holds a NUL and the
    // second a tab. Problems are counted for each text separately, so three lines come out and not
    // one with a total of 4.
    const QByteArray controlProblems = "question 1: 2 tabs or control characters of the question become spaces\n"
                                       "question 1: a tab or control character of answer 1 becomes a space\n"
                                       "question 1: a tab or control character of answer 2 becomes a space\n";
    // Each control character becomes its own space and the spaces are not merged, so two of them
    // stand between the letter and the question mark.
    const QByteArray controlsBack =
        Q("\xD0\x92  ?", {"@\xD0\xB4\xD0\xB0 \xD0\xB4\xD0\xB0", "\xD0\xBD\xD0\xB5\xD1\x82 !"});
    rows("control characters of a Windows-1251 lesson", controls, controlProblems, controlsBack, controlProblems,
         controlsBack);
    // A lesson that says it is UTF-8 and then is not: a GIFT or Aiken file with such a byte
    // would be read back as Windows-1251 whole.
    const QByteArray notUtf8 = "\xEF\xBB\xBFGr\xFC\xED\xA0\x80"
                               "e \xD0\xAF\n@a\nb\n#\n#\n#\n";
    // The four bytes are FC, ED, A0 and 80. The last three have the shape of a UTF-8 sequence but
    // would encode a surrogate, which UTF-8 does not allow, so each byte counts as broken and is
    // replaced by itself.
    const QByteArray notUtf8Problems = "question 1: 4 characters of the question that the file cannot hold become "
                                       "U+FFFD (a byte that is no UTF-8, or U+FFFE or U+FFFF in XML)\n";
    const QByteArray notUtf8Back = Q("Gr" + fffd.repeated(4) + "e \xD0\xAF", {"@a", "b"});
    rows("bytes that are no UTF-8", notUtf8, notUtf8Problems, notUtf8Back, notUtf8Problems, notUtf8Back);
    // What is said of a text left out, or of a question left out, is that alone.
    const QByteArray dropped = "question 1: answer 3 has no text and is left out\n";
    // Once the control character has become a space, nothing is left of the answer, so it is left
    // out. Only that is named; the replacement no longer matters to a reader of the report.
    rows("an answer of a control character alone", "Qu\n@a\nb\n\x01\n#\n#\n", dropped, Q("Qu", {"@a", "b"}), dropped,
         Q("Qu", {"@a", "b"}));
    const QByteArray leftOut = "question 1: no answer is marked with \"@\"; skipped\n";
    // Both the question and an answer hold control characters here, yet the missing mark is the
    // only thing named, as none of these texts reaches the file.
    rows("a question left out", "Q\x01\na\x02\nb\n#\n#\n#\n", leftOut, QByteArray(), leftOut, QByteArray());
}

// Whatever a lesson's texts hold, a bank written of them reads back whole, in UTF-8, without a
// problem (an XML file that XML forbids would end in "not well-formed"); every text the writer
// had to change is named.
void TestQuestionFormats::writersHoldOnlyCharacters()
{
    QFETCH(QByteArray, lesson);
    QFETCH(TQuestionFormat, format);
    QFETCH(QByteArray, problems);
    QFETCH(QByteArray, back);

    const TExportResult bank = WriteQuestions(ReadLesson(lesson), format);
    QCOMPARE(ExportLines(bank), problems);
    const TImportResult read = ReadImport(bank.Bytes, format, kTrueFalseWords);
    QCOMPARE(ProblemLines(read), QByteArray());
    // A bank is written in UTF-8 whatever the encoding of the lesson was, even for the rows that
    // start from Windows-1251 bytes.
    QCOMPARE(read.Encoding, TextEncoding::Utf8);
    QCOMPARE(static_cast<std::int64_t>(read.Questions.size()), bank.Written);
    QCOMPARE(LessonLines(read.Questions), back);
}

void TestQuestionFormats::detectsTheFormat_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TQuestionFormat>("format");

    // One short sample for each of the three text formats. Rows combine them with various names,
    // to show when the name decides and when the content does.
    const QByteArray lesson = "Q\r\n@a\r\nb\r\n#\r\n#\r\n#\r\n";
    const QByteArray gift = "// quiz\nQ{=a ~b}\n";
    const QByteArray aiken = "Q\nA) a\nB) b\nANSWER: A\n";
    QTest::newRow("lesson") << QByteArray("a.txt") << lesson << TQuestionFormat::Lesson;
    QTest::newRow("GIFT") << QByteArray("a.txt") << gift << TQuestionFormat::Gift;
    QTest::newRow("GIFT of other types only")
        << QByteArray("a.gift") << QByteArray("Q{#3}\n\nR{=x}") << TQuestionFormat::Gift;
    QTest::newRow("Aiken") << QByteArray("a.txt") << aiken << TQuestionFormat::Aiken;
    QTest::newRow("Aiken in Windows-1251, CR")
        << QByteArray("a") << QByteArray("\xC2\xEE\xEF\xF0\xEE\xF1\rA. \xE4\xE0\rB. \xED\xE5\xF2\rANSWER: A\r")
        << TQuestionFormat::Aiken;
    // The ending .qk outranks the content, which is GIFT here. Capital letters make no difference,
    // and ".gift" in the name of the directory must not be taken for the ending of the file.
    QTest::newRow(".qk is always a lesson") << QByteArray("dir.gift/a.QK") << gift << TQuestionFormat::Lesson;
    QTest::newRow("a lesson with a problem")
        << QByteArray("a") << QByteArray("Q\na\nb\n#\n#\n#\n") << TQuestionFormat::Lesson;
    // Braces alone do not make a GIFT file: neither block here holds answers. Text that fits no
    // format falls back to a lesson.
    QTest::newRow("text with braces") << QByteArray("a") << QByteArray("Some {text} here\n\nand {more")
                                      << TQuestionFormat::Lesson;
    QTest::newRow("empty .gift") << QByteArray("a.gift") << QByteArray() << TQuestionFormat::Gift;
    QTest::newRow("empty") << QByteArray("a") << QByteArray() << TQuestionFormat::Lesson;
    // For .gift and .xml the name decides as well, although the bytes are those of a lesson. The
    // reader of that format then has to cope with what it finds.
    QTest::newRow(".gift by name") << QByteArray("a.GIFT") << lesson << TQuestionFormat::Gift;
    QTest::newRow(".xml by name") << QByteArray("a.xml") << lesson << TQuestionFormat::MoodleXml;
    // The content is enough to tell Moodle XML under another name. The byte order mark, the
    // declaration and a comment may stand before <quiz>, and the file may stop right after it.
    QTest::newRow("Moodle XML by content")
        << QByteArray("bank.txt") << QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<!-- x -->\r\n<quiz>\r\n")
        << TQuestionFormat::MoodleXml;
    // The root has to be named "quiz" in full; a name that only begins with "quiz" does not count.
    QTest::newRow("XML that is no quiz") << QByteArray("a") << QByteArray("<?xml version=\"1.0\"?><quizzes/>")
                                         << TQuestionFormat::Lesson;
    // None of these items can become a lesson question, but the file is still GIFT, so it is
    // opened as a bank and its items can be named.
    QTest::newRow("GIFT of short answers only, with titles")
        << QByteArray("a.txt") << QByteArray("::w1:: \xD0\xBA\xD0\xBE\xD1\x88\xD0\xBA\xD0\xB0 {=cat}\n")
        << TQuestionFormat::Gift;
    QTest::newRow("Aiken in small letters")
        << QByteArray("a") << QByteArray("Q\na) x\nb) y\nanswer: a\n") << TQuestionFormat::Aiken;
    // Writes the byte order mark and then the two bytes of each code unit in the order asked for,
    // so the bytes do not depend on the machine that runs the test. A character outside the basic
    // plane comes as two units and is written as its surrogate pair.
    const auto utf16 = [](const QString &text, bool littleEndian) {
        QByteArray bytes = littleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
        for (const QChar c : text) {
            const char high = static_cast<char>(c.unicode() >> 8);
            const char low = static_cast<char>(c.unicode() & 0xFF);
            bytes.append(littleEndian ? low : high);
            bytes.append(littleEndian ? high : low);
        }
        return bytes;
    };
    QTest::newRow("UTF-16 Aiken") << QByteArray("a")
                                  << utf16(QStringLiteral("Q\r\nA) x\r\nB) y\r\nANSWER: A\r\n"), true)
                                  << TQuestionFormat::Aiken;
    QTest::newRow("UTF-16 GIFT, big-endian")
        << QByteArray("a") << utf16(QStringLiteral("::t:: Q {=a ~b}\n"), false) << TQuestionFormat::Gift;
    QTest::newRow("UTF-16 Moodle XML") << QByteArray("a")
                                       << utf16(QStringLiteral("<?xml version=\"1.0\"?>\n<quiz>\n</quiz>\n"), true)
                                       << TQuestionFormat::MoodleXml;
    // The ANSWER line may come before the options when the format is told apart, although
    // ReadAiken expects it to end the question.
    QTest::newRow("Aiken, ANSWER before the options")
        << QByteArray("a") << QByteArray("Q\nANSWER: B\nA. x\nB. y\n") << TQuestionFormat::Aiken;
    QTest::newRow(".csv by name") << QByteArray("words.CSV") << lesson << TQuestionFormat::Csv;
    QTest::newRow(".tsv by name") << QByteArray("words.tsv") << QByteArray() << TQuestionFormat::Csv;
    // The blank line has no tab and does not count against the table. The next row differs in that
    // a line with text lacks one, and this alone makes it a lesson.
    QTest::newRow("a tab on every line with text")
        << QByteArray("words.txt") << QByteArray("cat\tkoshka\n\ndog\tsobaka\n") << TQuestionFormat::Csv;
    QTest::newRow("a tab on some lines only")
        << QByteArray("words.txt") << QByteArray("cat\tkoshka\ndog sobaka\n") << TQuestionFormat::Lesson;
    QTest::newRow("Anki's header") << QByteArray("deck.txt") << QByteArray("#separator:Comma\n#html:false\ncat,k\n")
                                   << TQuestionFormat::Csv;
    // There is a tab on each line here too, so the Aiken structure has to be tried before the tabs
    // are taken for a table.
    QTest::newRow("Aiken with tabs stays Aiken")
        << QByteArray("quiz.txt") << QByteArray("Q\tq\nA)\tx\nB)\ty\nANSWER:\tA\n") << TQuestionFormat::Aiken;
    // Commas are too common in ordinary sentences to prove a table, so such a file counts as one
    // only by its name or by a header such as "#separator:Comma".
    QTest::newRow("comma lines are not told by content")
        << QByteArray("words.txt") << QByteArray("cat,koshka\ndog,sobaka\n") << TQuestionFormat::Lesson;
}

void TestQuestionFormats::detectsTheFormat()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, bytes);
    QFETCH(TQuestionFormat, format);
    QCOMPARE(DetectFormat(Std(path), Std(bytes)), format);
}

// The questions of an imported file, written as a UTF-8 lesson, are what the table reads.
void TestQuestionFormats::importedLessonReadsAsALesson()
{
    // The example bank serves as a source of varied questions, with line breaks and true/false
    // items among them. The test then follows the way an import takes: questions to a lesson file,
    // and that file to the table.
    const TImportResult result = ReadGift(Std(Fixture("gift-examples.txt")), kTrueFalseWords);
    TQuestionTable table;
    const TNewLessonFile lesson = NewLessonFile(result.Questions, kTrainerLineBreak);
    QCOMPARE(table.Read(lesson.Bytes), static_cast<std::int32_t>(result.Questions.size()));
    QCOMPARE(table.Encoding(), lesson.Encoding);
    // The table must split lines at the same sign with which NewLessonFile wrote them, otherwise a
    // question with a break would come back in another form. It is set before TableQuestions asks
    // for the texts.
    table.SetLineBreak(kTrainerLineBreak);
    QCOMPARE(lesson.Changes.size(), std::size_t {0});
    QCOMPARE(LessonLines(TableQuestions(table)), LessonLines(result.Questions));
}

void TestQuestionFormats::moodleXml_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("questions");
    QTest::addColumn<QByteArray>("problems");

    const QByteArray tf = "\xD0\x92\xD0\xB5\xD1\x80\xD0\xBD\xD0\xBE";                  // Верно
    const QByteArray ntf = "\xD0\x9D\xD0\xB5\xD0\xB2\xD0\xB5\xD1\x80\xD0\xBD\xD0\xBE"; // Неверно
    // Builds the expected true/false question with the word for true first, as the GIFT rows do.
    // The joined arrays are temporaries handed to Q as C strings; they last until the whole
    // expression ends, and Q copies them before that.
    const auto tfQuestion = [&](const char *question, bool isTrue) {
        return Q(question, {isTrue ? "@" + tf : tf, isTrue ? ntf : "@" + ntf});
    };
    // Moodle's own fixture: categories pass, true/false questions come in, the essay is named.
    QTest::newRow("Moodle's nested categories")
        << Fixture("nested_categories_with_questions.xml")
        << tfQuestion("Testing Iota Question", true) + tfQuestion("Testing Kappa Question", true)
               + tfQuestion("Testing Lambda Question", true) + tfQuestion("Testing Mu Question", true)
        << QByteArray("line 55: skipped: a question of type \"essay\"\n");
    QTest::newRow("every question type")
        << Fixture("question-types.xml")
        << Q("Caf\xC3\xA9 & cr\xC3\xA8me \xE2\x99\xA5/Second\xC2\xA0line", {"one two", "@right answer", "a < b"})
               + tfQuestion("The Earth is flat.", false) + Q("An empty answer", {"@a", "c"})
        << QByteArray("line 7: a line break in an answer becomes a space\n"
                      "line 17: an answer of partial credit becomes a wrong answer\n"
                      "line 19: skipped: a multiple-choice question that takes several answers\n"
                      "line 27: skipped: 2 answers are right; a lesson question has exactly one\n"
                      "line 33: skipped: 6 answers; a lesson question holds at most 5\n"
                      "line 50: skipped: a question of type \"shortanswer\"\n"
                      "line 55: skipped: a question of type \"matching\"\n"
                      "line 59: skipped: a question of type \"numerical\"\n"
                      "line 64: skipped: a question of type \"essay\"\n"
                      "line 68: skipped: a question of type \"description\"\n"
                      "line 72: skipped: a question of type \"cloze\"\n"
                      "line 76: skipped: the answers carry weights but none gets full credit\n"
                      "line 86: an answer without text is left out\n");
    // Images: named with the question, which stays.
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n";
    QTest::newRow("images of every kind")
        << head
               + "<question type=\"multichoice\"><questiontext format=\"html\"><text><![CDATA[<p>Who? "
                 "<img src=\"@@PLUGINFILE@@/grant%20face.png\" alt=\"\" width=\"90\"></p>]]></text>\n"
                 "<file name=\"grant face.png\" path=\"/\" encoding=\"base64\">iVBORw0KGgo=</file></questiontext>\n"
                 "<answer fraction=\"100\"><text>Grant</text></answer><answer fraction=\"0\"><text>Lee</text></answer>"
                 "</question>\n"
                 "<question type=\"truefalse\"><questiontext><text>Flat?</text></questiontext>\n"
                 "<image>earth.jpg</image><image_base64>/9j/4AAQSkZJRgABAQ==</image_base64>\n"
                 "<answer fraction=\"0\"><text>true</text></answer><answer fraction=\"100\"><text>false</text>"
                 "</answer></question>\n"
                 "<question type=\"multichoice\"><questiontext><text>Q</text></questiontext>\n"
                 "<image_base64>R0lGODlhAQABAAAAACw=</image_base64>"
                 "<answer fraction=\"100\"><text><![CDATA[<img src=\"@@PLUGINFILE@@/b.gif\">a]]></text></answer>"
                 "<answer fraction=\"0\"><text>b</text></answer></question>\n</quiz>\n"
        << Q("Who?", {"@Grant", "Lee"}) + tfQuestion("Flat?", false) + Q("Q", {"@a", "b"})
        << QByteArray("line 3: the image grant%20face.png is not shown, as a lesson shows none; the question stays\n"
                      "line 6: the image earth.jpg is not shown, as a lesson shows none; the question stays\n"
                      "line 9: 2 images (the first:) are not shown, as a lesson shows none; the question stays\n");
    // True/false as Moodle's importer reads it: trimmed texts, else the answers' order.
    const auto tfXml = [](const char *first, int firstFraction, const char *second, int secondFraction) {
        // Makes a question of three lines whose answers can come in either order and with any
        // fraction, so that a row can set the wording, the order and the credit independently.
        return "<question type=\"truefalse\"><questiontext><text>Q</text></questiontext>\n<answer fraction=\""
               + QByteArray::number(firstFraction) + "\"><text>" + first + "</text></answer>\n<answer fraction=\""
               + QByteArray::number(secondFraction) + "\"><text>" + second + "</text></answer></question>\n";
    };
    QTest::newRow("true/false: case, spaces, words of a language, order")
        << head + tfXml("True", 100, "False", 0) + tfXml(" true ", 0, "\nfalse ", 100)
               + tfXml("\xD0\x92\xD0\xB5\xD1\x80\xD0\xBD\xD0\xBE", 0,
                       "\xD0\x9D\xD0\xB5\xD0\xB2\xD0\xB5\xD1\x80\xD0\xBD\xD0\xBE", 100)
               + tfXml("FALSE", 100, "TRUE", 0) + "<question type=\"truefalse\"><questiontext><text>Q</text>"
               + "</questiontext></question>\n</quiz>\n"
        << tfQuestion("Q", true) + tfQuestion("Q", false) + tfQuestion("Q", false) + tfQuestion("Q", false)
        << QByteArray("line 16: skipped: fewer than two answers\n");
    // <single> as Moodle reads it: anything but "false", "0" and nothing is single choice.
    const auto single = [](const char *value) {
        return "<question type=\"multichoice\"><questiontext><text>Q</text></questiontext><single>" + QByteArray(value)
               + "</single>\n<answer fraction=\"100\"><text>a</text></answer>"
               + "<answer fraction=\"0\"><text>b</text></answer></question>\n";
    };
    QTest::newRow("single: True, TRUE, yes, 1, true; false, 0, nothing")
        << head + single("True") + single("TRUE") + single(" yes ") + single("1") + single("true") + single("false")
               + single("0") + single("") + "</quiz>\n"
        << Q("Q", {"@a", "b"}).repeated(5)
        << QByteArray("line 13: skipped: a multiple-choice question that takes several answers\n"
                      "line 15: skipped: a multiple-choice question that takes several answers\n"
                      "line 17: skipped: a multiple-choice question that takes several answers\n");
    // The first answer has no format and takes plain_text from its question, so "<i>a</i>" stays;
    // the second says html and loses its tags. In the other question the line end inside the text
    // is kept as a break, because its format is Moodle's own.
    QTest::newRow("answers take the question's format; Moodle's format keeps line breaks")
        << head
               + "<question type=\"multichoice\"><questiontext format=\"plain_text\"><text>2 &lt;b&gt; 3</text>"
                 "</questiontext>\n<answer fraction=\"100\"><text>&lt;i&gt;a&lt;/i&gt;</text></answer>"
                 "<answer fraction=\"0\" format=\"html\"><text>&lt;i&gt;b&lt;/i&gt;</text></answer></question>\n"
                 "<question type=\"multichoice\"><questiontext format=\"moodle_auto_format\"><text>Line one\n"
                 "line &lt;b&gt;two&lt;/b&gt;</text></questiontext>\n<answer fraction=\"100\"><text>a</text>"
                 "</answer><answer fraction=\"0\"><text>b</text></answer></question>\n</quiz>\n"
        << Q("2 <b> 3", {"@<i>a</i>", "b"}) + Q("Line one/line two", {"@a", "b"}) << QByteArray();
    // The question read before the error stays in the result. Its only answer says "true" with no
    // credit, which is enough to know that false is right. The question that was open at the error
    // is named first, then the error itself, whose wording comes from libxml2 and so depends on
    // that library.
    QTest::newRow("not well-formed after a question")
        << QByteArray("<quiz>\n<question type=\"truefalse\"><questiontext><text>Q</text></questiontext>"
                      "<answer fraction=\"0\"><text>true</text></answer></question>\n")
               + QByteArray(2000, ' ')
               + "\n<question type=\"multichoice\"><questiontext><text>x</questiontext>\n</quiz>\n"
        << tfQuestion("Q", false)
        << QByteArray("line 4: skipped: the question is cut off on line 4, where the file is read no further\n"
                      "line 4: the rest of the file is not well-formed XML: Opening and ending tag mismatch: text "
                      "line 4 and questiontext\n");
    // libxml2's reader passes such bytes on inside CDATA; each becomes U+FFFD.
    QTest::newRow("CDATA that is no UTF-8") << QByteArray(
        "<quiz><question type=\"multichoice\"><questiontext format=\"plain_text\"><text><![CDATA[A\xC1\xAC]]>"
        "</text></questiontext><answer fraction=\"100\"><text>a</text></answer>"
        "<answer fraction=\"0\"><text>b</text></answer></question></quiz>\n")
                                            << Q("A\xEF\xBF\xBD\xEF\xBF\xBD", {"@a", "b"}) << QByteArray();
    // The references are escaped for XML, so they reach the HTML step as &#1; and &#x110000;, and
    // both are left out there. The last answer is plain text, has no HTML step and keeps "&#0;" as
    // ordinary characters.
    QTest::newRow("HTML references of no character") << QByteArray(
        "<quiz>\n<question type=\"multichoice\"><questiontext><text>&lt;p&gt;Q&amp;#1;x&lt;/p&gt;</text></questiontext>"
        "<answer fraction=\"100\"><text>a&amp;#x110000;</text></answer>"
        "<answer fraction=\"0\" format=\"plain_text\"><text>b&amp;#0;</text></answer></question></quiz>\n")
                                                     << Q("Qx", {"@a", "b&#0;"})
                                                     << QByteArray("line 2: 2 references and characters in the HTML "
                                                                   "are none a text can hold (the first: &#1;) and "
                                                                   "are left out\n");
    // A quiz without questions is a proper file: it gives neither questions nor problems, unlike a
    // file with another root element, which is refused with an error.
    QTest::newRow("no quiz inside") << QByteArray("<?xml version=\"1.0\"?>\n<quiz/>\n") << QByteArray() << QByteArray();
    QTest::newRow("Windows-1251 declared")
        << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<quiz><question type=\"multichoice\">"
                      "<questiontext format=\"plain_text\"><text>\xC4\xE0?</text></questiontext>"
                      "<answer fraction=\"100\"><text>\xE4\xE0</text></answer>"
                      "<answer fraction=\"0\"><text>\xED\xE5\xF2</text></answer></question></quiz>\n")
        << Q("\xD0\x94\xD0\xB0?", {"@\xD0\xB4\xD0\xB0", "\xD0\xBD\xD0\xB5\xD1\x82"}) << QByteArray();
    const QString utf16 =
        QStringLiteral("<quiz><question type=\"truefalse\"><questiontext><text>\u0414\u0430?</text>"
                       "</questiontext><answer fraction=\"100\"><text>false</text></answer></question>"
                       "</quiz>");
    // The code units are copied as they lie in memory, which fits the mark FF FE on a
    // little-endian machine. The question has one answer only, "false" with full credit, and that
    // is enough for a true/false question.
    QTest::newRow("UTF-16 with byte order mark")
        << QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(utf16.utf16()), utf16.size() * 2)
        << tfQuestion("\xD0\x94\xD0\xB0?", false) << QByteArray();
    const QString utf16Declared = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n") + utf16;
    // Without a byte order mark the encoding has to be told from the zero bytes between the first
    // letters, before the declaration can be read at all.
    QTest::newRow("UTF-16 without byte order mark")
        << QByteArray(reinterpret_cast<const char *>(utf16Declared.utf16()), utf16Declared.size() * 2)
        << tfQuestion("\xD0\x94\xD0\xB0?", false) << QByteArray();

    // What a file holds beyond the question and its answers.
    const auto choice = [](const QByteArray &text, const QByteArray &attributes = " type=\"multichoice\"") {
        // One question on one line, so the rows can count lines easily. Its format is plain_text,
        // so what happens to markup inside the text is the work of the XML reader and not of the
        // HTML step.
        return "<question" + attributes + "><questiontext format=\"plain_text\"><text>" + text
               + "</text></questiontext><answer fraction=\"100\"><text>a</text></answer>"
                 "<answer fraction=\"0\"><text>b</text></answer></question>\n";
    };
    const QByteArray ab = Q("Q", {"@a", "b"});
    QTest::newRow("entities of the document type left out")
        << QByteArray("<!DOCTYPE quiz [\n<!ENTITY e \"expanded\">\n<!ENTITY f SYSTEM \"/etc/hostname\">\n]>\n<quiz>\n")
               + choice("Q&e;&f;&amp;") + "</quiz>\n"
        << Q("Q&", {"@a", "b"})
        << QByteArray("line 6: 2 references to entities of the document type (the first: &e;) are left out\n");
    // If the entity were expanded, the type would read "multichoice" and the question would come
    // in. It is left out, so the type is "multi", which no reader of questions knows.
    QTest::newRow("an entity in an attribute")
        << QByteArray("<!DOCTYPE quiz [<!ENTITY e \"choice\">]>\n<quiz>\n") + choice("Q", " type=\"multi&e;\"")
               + "</quiz>\n"
        << QByteArray() << QByteArray("line 3: skipped: a question of type \"multi\"\n");
    // The type is 121 bytes long: "x" and 60 letters of two bytes. 49 letters end at byte 99 and a
    // fiftieth would end at 101, so the cut falls before it, on a whole character, and "..."
    // follows.
    QTest::newRow("a long type quoted to 100 bytes")
        << "<quiz>\n" + choice("Q", " type=\"" + QByteArray("x") + QByteArray("\xD0\xB6").repeated(60) + "\"")
               + "</quiz>\n"
        << QByteArray() << "line 2: skipped: a question of type \"x" + QByteArray("\xD0\xB6").repeated(49) + "...\"\n";
    QTest::newRow("comments and instructions, in a text and between lines")
        << QByteArray("<?xml version=\"1.0\"?>\n<?xml-stylesheet href=\"a\"?>\n<quiz>\n<!-- one\r\ntwo\n-->\n")
               + choice("a<!-- x -->b<?pi y?>c") + "<?pi\n?>" + choice("Q", " type=\"essay\"") + "</quiz>\n"
        << Q("abc", {"@a", "b"}) << QByteArray("line 9: skipped: a question of type \"essay\"\n");
    // The text is far longer than the others and ends in a two-byte letter and a "<". It must
    // arrive as one text, with no character lost or split where the parser hands it over in parts.
    QTest::newRow("CDATA longer than a section")
        << "<quiz>" + choice("<![CDATA[" + QByteArray(70000, 'a') + "\xC3\xA9<]]>") + "</quiz>"
        << Q(QByteArray(70000, 'a') + "\xC3\xA9<", {"@a", "b"}) << QByteArray();
    // The line end after the question is trimmed off, so the error follows on the same line. The
    // question was complete by then and must not be lost with the rest of the file.
    QTest::newRow("an error just after a question")
        << "<quiz>\n" + choice("Q").trimmed() + "<<\n</quiz>\n"
        << ab << QByteArray("line 2: the rest of the file is not well-formed XML: StartTag: invalid element name\n");
    // The loop makes 999 attributes. With "type" the element of the next row has exactly 1000, the
    // highest number that is accepted.
    QByteArray attributes;
    for (int k = 1; k < 1000; ++k)
        attributes += " a" + QByteArray::number(k) + "=\"1\"";
    QTest::newRow("1000 attributes") << "<quiz>\n" + choice("Q", " type='multichoice'" + attributes) + "</quiz>\n"
                                     << ab << QByteArray();
    // One more attribute, "z", brings the element to 1001. Reading stops there, so "S" is missing
    // from the expected questions too, although nothing is wrong with it; "Q", read earlier,
    // stays.
    QTest::newRow("1001 attributes")
        << "<quiz>\n" + choice("Q") + choice("R", " type='multichoice'" + attributes + " z='1'") + choice("S")
               + "</quiz>\n"
        << ab
        << QByteArray("line 3: refused: an element with more than 1000 attributes; the file is read no further\n");
    // The attribute is filled with ">", which does not end a tag while inside quotes. The size has
    // to be measured to the real end of the tag, not to the first such sign.
    QTest::newRow("a tag of more than 64 KiB")
        << "<quiz>\n" + choice("Q") + "\n" + choice("R", " type='multichoice' a='" + QByteArray(70000, '>') + "'")
               + "</quiz>\n"
        << ab
        << QByteArray("line 4: refused: a tag or document type declaration of more than 65536 bytes; the file is "
                      "read no further\n");
    // A document type declaration has a lower limit than a tag, 4096 bytes instead of 65536. The
    // apostrophe in the comment must not be taken for the start of a quoted value, or the end of
    // the declaration would be looked for in the wrong place. The quiz comes after it, so no
    // question is read.
    QTest::newRow("a document type declaration of more than 4 KiB")
        << "<?xml version=\"1.0\"?>\n<!DOCTYPE quiz [\n<!-- don't -->\n<!ENTITY e \"" + QByteArray(5000, 'x')
               + "\">]>\n<quiz>" + choice("Q") + "</quiz>\n"
        << QByteArray()
        << QByteArray("line 2: refused: a tag or document type declaration of more than 4096 bytes; the file is "
                      "read no further\n");
    // The same limit holds for an element inside HTML: 999 attributes with "y" and "z" make 1001.
    // Here the fault is confined to one text, so just this question is skipped and the file is
    // read on.
    QTest::newRow("HTML of 1001 attributes")
        << "<quiz>\n" + choice("Q") + "<question type=\"truefalse\"><questiontext><text><![CDATA[<p" + attributes
               + " y z>x</p>]]></text></questiontext><answer fraction=\"100\"><text>true</text></answer></question>"
                 "\n</quiz>\n"
        << ab << QByteArray("line 3: skipped: an HTML element in a text has more than 1000 attributes\n");
}

// A Moodle XML bank read into lesson questions, with every item that did not come in as it was
// named by its line.
void TestQuestionFormats::moodleXml()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, questions);
    QFETCH(QByteArray, problems);
    const TImportResult result = ReadMoodleXml(Std(bytes), kTrueFalseWords);
    QCOMPARE(result.Format, TQuestionFormat::MoodleXml);
    QCOMPARE(ProblemLines(result), problems);
    QCOMPARE(LessonLines(result.Questions), questions);
    // The expected flag is worked out from the bytes: either the mark FF FE stands first, or the
    // second byte is zero, as in little-endian UTF-16 that begins with "<".
    QCOMPARE(result.Utf16, bytes.startsWith("\xFF\xFE") || (bytes.size() > 1 && bytes[1] == '\0'));

    // Read in pieces of 7 bytes, the file gives the same, wherever a piece ends inside markup.
    TImportResult pieces;
    // The collector puts questions and problems into "pieces" while the reader runs. What is known
    // of the file as a whole, such as its line count, comes back as the return value, and SetFacts
    // adds it to the same result.
    TImportCollector collector(pieces);
    const std::string file = Std(bytes);
    TMemorySource source(file, 7);
    SetFacts(pieces, ReadMoodleXml(source, collector, kTrueFalseWords));
    QCOMPARE(ProblemLines(pieces), problems);
    QCOMPARE(LessonLines(pieces.Questions), questions);
    QCOMPARE(pieces.LineCount, result.LineCount);
}

void TestQuestionFormats::moodleXmlFileFacts_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("root");     // the root element of a file that is no Moodle quiz
    QTest::addColumn<QString>("encoding"); // what the heading says of the encoding

    QTest::newRow("an RSS feed") << QByteArray("<?xml version=\"1.0\"?>\n<rss version=\"2.0\"><channel><title>News"
                                               "</title></channel></rss>\n")
                                 << QStringLiteral("rss") << QString();
    QTest::newRow("another program's export")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- a test -->\n<assessmentItem "
                      "xmlns=\"http://www.imsglobal.org/xsd/imsqti_v2p1\"><itemBody/></assessmentItem>\n")
        << QStringLiteral("assessmentItem") << QString();
    // The first lines hold nothing but ASCII and would fit UTF-8 as well, so the heading must take
    // the encoding from the declaration.
    QTest::newRow("windows-1251 declared, its first lines ASCII")
        << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<quiz>\n<question type=\"truefalse\">"
                      "<questiontext><text>\xC2\xEE\xEF\xF0\xEE\xF1</text></questiontext><answer fraction=\"100\">"
                      "<text>true</text></answer><answer fraction=\"0\"><text>false</text></answer></question>\n"
                      "</quiz>\n")
        << QString() << QStringLiteral("Windows-1251");
    QTest::newRow("KOI8-R declared") << QByteArray("<?xml version='1.0' encoding='KOI8-R'?>\n<quiz></quiz>\n")
                                     << QString() << QStringLiteral("KOI8-R");
    // XML without a declaration and without a byte order mark is UTF-8 by its standard, and the
    // heading says so.
    QTest::newRow("no declaration") << QByteArray("<quiz></quiz>\n") << QString() << QStringLiteral("UTF-8");
}

void TestQuestionFormats::moodleXmlFileFacts()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, root);
    QFETCH(QString, encoding);
    // A row with a root element expects ReadMoodleXml to throw. There is then no result to make a
    // heading from, so this branch ends with a return. QFAIL is reached only if no exception came.
    if (!root.isEmpty()) {
        try {
            ReadMoodleXml(Std(bytes), kTrueFalseWords);
            QFAIL("a file that is no Moodle quiz was read as one");
        } catch (const Error &error) {
            QCOMPARE(error.kind(), TErrorKind::NotMoodleXml);
            // The error carries the bare name of the root element, and the sentence around it is
            // made by ErrorText, so both are checked separately.
            QCOMPARE(QString::fromStdString(error.data().Text), root);
            QCOMPARE(QString::fromStdString(ErrorText(error)),
                     QStringLiteral("not a Moodle XML quiz: its root element is <%1>").arg(root));
        }
        return;
    }
    const TImportResult result = ReadMoodleXml(Std(bytes), kTrueFalseWords);
    const std::string heading = FormatImportReport("q.xml", result);
    // The commas around the name make sure that a whole field of the heading is found, and not the
    // same letters inside another one.
    QVERIFY2(heading.find(", " + encoding.toStdString() + ", ") != std::string::npos, heading.c_str());
}

void TestQuestionFormats::htmlText_data()
{
    QTest::addColumn<QByteArray>("html");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("comment with >") << QByteArray("a <!-- a > b --> b") << QByteArray("a b");
    QTest::newRow("named entities of HTML 4")
        << QByteArray("&eacute;&hearts;&Omega;&amp;&lt;&nbsp;") << QByteArray("\xC3\xA9\xE2\x99\xA5\xCE\xA9&<\xC2\xA0");
    QTest::newRow("numeric entities") << QByteArray("&#233;&#x2665;&#X41;")
                                      << QByteArray("\xC3\xA9\xE2\x99\xA5"
                                                    "A");
    // Neither an unknown name nor a known one without its semicolon is replaced; both stay as
    // written.
    QTest::newRow("unknown name stays") << QByteArray("&foo; &amp x") << QByteArray("&foo; &amp x");
    // The white space between block elements is not text. One, two or no line ends there give the
    // same single break, and there is none after the last paragraph.
    QTest::newRow("paragraphs with Moodle's line ends")
        << QByteArray("<p>One</p>\n<p>Two</p>\n\n<p>Three</p>\n") << QByteArray("One\nTwo\nThree");
    // Each <br> is a break of its own, so two in a row leave an empty line. The ones at the very
    // start and end are trimmed, as they separate nothing.
    QTest::newRow("br breaks each time") << QByteArray("<br>a<br>b<br/><br />c<br>") << QByteArray("a\nb\n\nc");
    QTest::newRow("white space") << QByteArray("  a \t\r\n b  ") << QByteArray("a b");
    // A "<" opens a tag only if a letter follows, so comparisons in a text survive, with or
    // without a space after the sign.
    QTest::newRow("less-than without a tag") << QByteArray("1 < 2 and 3 <4") << QByteArray("1 < 2 and 3 <4");
    QTest::newRow("script and style") << QByteArray("<style>p{}</style>a<script>x()</script>") << QByteArray("a");
    QTest::newRow("lists and headings") << QByteArray("<h1>T</h1><ul><li>x</li><li>y</li></ul>z")
                                        << QByteArray("T\nx\ny\nz");
    QTest::newRow("inline tags join") << QByteArray("<b>bo</b><i>ld</i> <span>s</span>") << QByteArray("bold s");
    QTest::newRow("empty") << QByteArray("") << QByteArray("");
}

void TestQuestionFormats::htmlText()
{
    QFETCH(QByteArray, html);
    QFETCH(QByteArray, text);
    QCOMPARE(Bytes(HtmlText(Std(html))), text);
}

void TestQuestionFormats::htmlLeftOut_data()
{
    QTest::addColumn<QByteArray>("html");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("first");

    QTest::newRow("NUL by reference") << QByteArray("a&#0;b") << QByteArray("ab") << 1 << QByteArray("&#0;");
    // The first reference is quoted just as the HTML writes it, so capitals in hex digits are
    // kept.
    QTest::newRow("surrogates") << QByteArray("&#xD800;x&#xdfff;") << QByteArray("x") << 2 << QByteArray("&#xD800;");
    // 4294967361 is 2^32 + 65. A number kept in 32 bits would wrap around to 65 and give an "A";
    // the expected text has none, so an overflowing reference must be seen as past the last
    // character.
    QTest::newRow("past U+10FFFF") << QByteArray("a&#x110000;b&#4294967361;") << QByteArray("ab") << 2
                                   << QByteArray("&#x110000;");
    // In spite of 30 leading zeros the value is 1, a control character, so the reference is left
    // out. It is quoted up to 16 characters, "&#" and 14 zeros, followed by "...".
    QTest::newRow("a long reference, shown cut") << QByteArray("&#") + QByteArray(30, '0') + "1;x" << QByteArray("x")
                                                 << 1 << QByteArray("&#") + QByteArray(14, '0') + "...";
    QTest::newRow("control characters by reference")
        << QByteArray("&#1;&#x1F;&#11;y") << QByteArray("y") << 3 << QByteArray("&#1;");
    QTest::newRow("noncharacters by reference")
        << QByteArray("&#xFFFE;z&#65535;") << QByteArray("z") << 2 << QByteArray("&#xFFFE;");
    // A reference without digits gives no character, with or without a semicolon. Of the last one
    // only "&#" goes, and the "zd" behind it stays as text.
    QTest::newRow("no number") << QByteArray("a&#;b &#x;c &#zd") << QByteArray("ab c zd") << 3 << QByteArray("&#;");
    // Characters that stand in the text directly have no reference to quote, so they are named by
    // code point. The literal is split because "b" and "c" would be read as hex digits of the
    // escape before them.
    QTest::newRow("control characters written") << QByteArray("a\x01"
                                                              "b\x0C\x1F"
                                                              "c")
                                                << QByteArray("abc") << 3 << QByteArray("U+0001");
    QTest::newRow("U+FFFE and U+FFFF written") << QByteArray("a\xEF\xBF\xBE"
                                                             "b\xEF\xBF\xBF"
                                                             "c")
                                               << QByteArray("abc") << 2 << QByteArray("U+FFFE");
    // The length is given because a C string would end at the NUL. Unlike the other characters
    // here, a written NUL leaves a space in its place, but it is counted all the same.
    QTest::newRow("NUL written") << QByteArray("a\0b", 3) << QByteArray("a b") << 1 << QByteArray("U+0000");
    // These are the edges of what is allowed: D7FF and E000 on both sides of the surrogates, FFFD
    // just below the two noncharacters, and the last code point, 10FFFF. The white space at the
    // start is trimmed, not left out, so the count stays 0. "&#65" works without its semicolon.
    QTest::newRow("every character a text holds")
        << QByteArray("&#9;&#10;&#13;&#x20;&#xD7FF;&#xE000;&#xFFFD;&#x10000;&#x10FFFF;&#x80;&#65 \t\r\nB")
        << QByteArray("\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBD\xF0\x90\x80\x80\xF4\x8F\xBF\xBF\xC2\x80"
                      "A B")
        << 0 << QByteArray();
}

// What libxml2's HTML parser leaves out of a text is what is named: each row shows the text it
// gives and what LeftOutCharacters counts of the same HTML.
void TestQuestionFormats::htmlLeftOut()
{
    QFETCH(QByteArray, html);
    QFETCH(QByteArray, text);
    QFETCH(int, count);
    QFETCH(QByteArray, first);
    QCOMPARE(Bytes(HtmlText(Std(html))), text);
    const TLeftOutCharacters left = LeftOutCharacters(Std(html));
    QCOMPARE(left.Count, count);
    QCOMPARE(Bytes(left.First), first);
}

// A file read in pieces gives the lines, line ends and encoding that the whole text gives, wherever
// the pieces split a line end, a character or a UTF-16 unit, and a file that turns out not to be
// UTF-8 only after it passed on bytes above 127 is read again from its start as Windows-1251.
void TestQuestionFormats::linesInPieces_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("restarts");
    QTest::newRow("CR LF, CR and LF") << QByteArray("a\r\nb\rc\nd\r\n\r\ne") << 0;
    // A CR at the end of a piece may be half of a CR LF. When the text ends there, it has to be
    // settled as a line end of its own.
    QTest::newRow("CR at the end") << QByteArray("a\r\nb\r") << 0;
    QTest::newRow("UTF-8") << QByteArray("\xD0\xBA\xD0\xBE\r\n\xE2\x82\xAC{=\xF0\x9F\x98\x80}\n") << 0;
    // The very first letter shows that this is no UTF-8, before a line was passed on, so there is
    // nothing to take back and no restart.
    QTest::newRow("Windows-1251 from the start") << QByteArray("\xEA\xEE\xF8\xEA\xE0\r\n{=a ~b}") << 0;
    // The first line is valid UTF-8 and has been handed on by the time the byte EA appears. It was
    // decoded in the wrong encoding, so reading has to start again.
    QTest::newRow("UTF-8 first, then a byte that is none") << QByteArray("\xD0\xBA\xD0\xBE\r\n\r\n\xEA\xEE\r\n") << 1;
    // The last byte opens a character that never ends. This can be known only at the end of the
    // text, and the restart happens there.
    QTest::newRow("ends inside a character") << QByteArray("\xD0\xBA\r\n\xD0") << 1;
    // The byte order mark has fixed UTF-8, so the broken characters become U+FFFD and no restart
    // is allowed.
    QTest::newRow("byte order mark, a broken character")
        << QByteArray("\xEF\xBB\xBF\xD0\xBA\xD0\r\n\xE2\x82\n\xE2") << 0;
    // The length of 18 is needed because the text is full of zero bytes. The units D83D and DE00
    // form one character, while the D800 after them has no partner. The literal is split so that
    // "b" is not read as a hex digit.
    QTest::newRow("UTF-16 LE with a pair and a lone surrogate") << QByteArray("\xFF\xFE"
                                                                              "a\0\r\0\n\0=\xD8\x00\xDE\0\xD8"
                                                                              "b\0\r\0",
                                                                              18)
                                                                << 0;
    QTest::newRow("UTF-16 BE, an odd last byte") << QByteArray("\xFE\xFF\0a\0\n\x04\x3A\0", 9) << 0;
}

void TestQuestionFormats::linesInPieces()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, restarts);
    const std::string text = Std(bytes);
    // Decoding the whole text at once gives the reference. The streamed reading must match it in
    // lines, encoding, marks and line ends.
    const TImportText whole = DecodeImportText(text);
    // Pieces of one to five bytes cut the text at many different places: between CR and LF, inside
    // characters of two to four bytes, and inside a UTF-16 unit or pair.
    for (std::size_t piece = 1; piece <= 5; ++piece) {
        TMemorySource source(text, piece);
        std::vector<std::string> lines;
        int restarted = 0;
        const TImportFacts facts = ReadImportLines(
            source,
            [&](std::string_view line, std::int64_t number, std::int64_t length) {
                // Line numbers start at 1 and follow the lines collected so far. After a restart
                // the list is empty, so the numbers must start at 1 again as well. A QCOMPARE that
                // fails here leaves only the lambda, but the failure is recorded.
                QCOMPARE(number, static_cast<std::int64_t>(lines.size()) + 1);
                // These lines are far below the bound, so the text handed over is whole and its
                // size equals the stated length. longLinesAreCut covers the case where the two
                // differ.
                QCOMPARE(length, static_cast<std::int64_t>(line.size()));
                lines.emplace_back(line);
            },
            [&] {
                // The lines given so far were decoded in the wrong encoding and will all come
                // again, so whoever collects them has to drop them here, or they would appear
                // twice.
                ++restarted;
                lines.clear();
            });
        const std::vector<std::string> expected(whole.Lines.begin(), whole.Lines.end());
        QCOMPARE(lines, expected);
        QCOMPARE(facts.LineCount, static_cast<std::int64_t>(whole.Lines.size()));
        QCOMPARE(facts.Encoding, whole.Encoding);
        QCOMPARE(facts.ByteOrderMark, whole.ByteOrderMark);
        QCOMPARE(facts.Utf16, whole.Utf16);
        QVERIFY(facts.LineEnds == whole.LineEnds);
        QCOMPARE(restarted, restarts);
    }
}

// A lesson written as a stream starts in Windows-1251 and starts again in UTF-8 at the first
// character that has no byte there, or at its end when the trainer would read its bytes as
// UTF-8: the file and the changes named are those NewLessonFile makes.
void TestQuestionFormats::convertedLessonInPieces_data()
{
    QTest::addColumn<std::vector<TLessonQuestion>>("questions");
    QTest::addColumn<bool>("utf8");
    QTest::addColumn<int>("changes");
    const TLessonQuestion cat {"кошка", {"@cat", "dog", "#", "#", "#"}};
    QTest::newRow("Windows-1251") << std::vector<TLessonQuestion> {cat} << false << 0;
    // The first question fits Windows-1251 and has already been passed on when the second brings
    // characters with no byte there. The writer then has to be started anew, from the first
    // question.
    QTest::newRow("a character late") << std::vector<TLessonQuestion> {cat,
                                                                       {"日本", {"@Japan", "China", "#", "#", "#"}}}
                                      << true << 0;
    // "РЎ" is D0 A1 in Windows-1251, which is "С" in UTF-8.
    QTest::newRow("Windows-1251 bytes that read as UTF-8")
        << std::vector<TLessonQuestion> {{"РЎ", {"@a", "b", "#", "#", "#"}}} << true << 0;
    // 250 letters fit 200 bytes of Windows-1251 but not of UTF-8; the slash is named.
    std::string letters;
    for (int i = 0; i < 250; ++i)
        letters += "я";
    QTest::newRow("cut and slash") << std::vector<TLessonQuestion> {{letters, {"@km/h", "b", "#", "#", "#"}},
                                                                    {"a/b", {"@a", "b", "#", "#", "#"}}}
                                   << false << 2;
}

void TestQuestionFormats::convertedLessonInPieces()
{
    QFETCH(std::vector<TLessonQuestion>, questions);
    QFETCH(bool, utf8);
    QFETCH(int, changes);
    std::string written;
    std::vector<TExportProblem> problems;
    bool restarted = false;
    // Runs at most twice: first in Windows-1251 and, if the writer asks for it with
    // TLessonNeedsUtf8, once more in UTF-8. A second request would fail the QVERIFY in the
    // handler, so the loop cannot go on without end.
    for (bool inUtf8 = false;; inUtf8 = true) {
        // Pieces of the first attempt may already be here. Without this the UTF-8 lesson would
        // follow the beginning of a Windows-1251 one.
        written.clear();
        try {
            TQuestionWriter writer(
                TQuestionFormat::Lesson, [&](std::string_view piece) { written += piece; }, inUtf8, 10);
            for (std::size_t i = 0; i < questions.size(); ++i)
                writer.Add(questions[i], static_cast<std::int64_t>(10 * i + 1));
            // Finish belongs inside the try block: when all the characters fit but the finished
            // bytes would read as UTF-8, the writer can only find that out at the end, and it
            // throws from here.
            writer.Finish();
            QCOMPARE(writer.Written(), static_cast<std::int64_t>(questions.size()));
            QCOMPARE(writer.LeftOutCount(), std::int64_t {0});
            problems = writer.Problems();
            break;
        } catch (const TLessonNeedsUtf8 &) {
            QVERIFY(!inUtf8);
            restarted = true;
        }
    }
    QCOMPARE(restarted, utf8);
    const TNewLessonFile file = NewLessonFile(questions);
    QCOMPARE(file.Encoding, utf8 ? TextEncoding::Utf8 : TextEncoding::Windows1251);
    QCOMPARE(Bytes(written), Bytes(file.Bytes));
    QCOMPARE(problems.size(), file.Changes.size());
    QCOMPARE(problems.size(), static_cast<std::size_t>(changes));
    for (std::size_t i = 0; i < problems.size(); ++i) {
        const TLessonChange &change = file.Changes[i];
        QCOMPARE(problems[i].Issue,
                 change.Kind == TLessonChangeKind::TextCut ? TExportIssue::TextCut : TExportIssue::SlashBreaks);
        QCOMPARE(problems[i].Question, static_cast<std::int64_t>(change.Question) + 1);
        QCOMPARE(problems[i].Count, change.Count);
        QCOMPARE(problems[i].Line, static_cast<std::int64_t>(10 * change.Question + 1));
    }
}

namespace {

/// n bytes of filler text.
QByteArray Filler(std::size_t n, char c = 'x')
{
    return QByteArray(static_cast<qsizetype>(n), c);
}

const QByteArray kBound = QByteArray::number(static_cast<qulonglong>(kMaxItemBytes));

/// The problem of an item of bytes that is too long, at line.
QByteArray TooLong(int line, std::size_t bytes)
{
    // The byte count is part of the message, so a row has to know exactly which bytes the reader
    // counts for an item, not just that it is too long.
    return "line " + QByteArray::number(line) + ": skipped: the question takes "
           + QByteArray::number(static_cast<qulonglong>(bytes)) + " bytes; one of more than " + kBound
           + " is not read\n";
}

} // namespace

// An item longer than the bound is named with its first line and the bytes it took, whether one
// line or many make it, and the reading goes on with the next item; an item as long as the bound
// is read. The bytes come in pieces of 64 KiB, so that a long line spans many of them.
void TestQuestionFormats::itemsPastTheBound_data()
{
    QTest::addColumn<TQuestionFormat>("format");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("lesson");
    QTest::addColumn<QByteArray>("problems");

    // More than three times the bound, with an odd remainder, so the item goes on long after it
    // has been given up and its end falls on no round position. Its bytes must still be counted to
    // the end.
    const std::size_t huge = 3 * kMaxItemBytes + 12345;
    const QByteArray before("Q1{=a ~b}\n\n");
    const QByteArray after("\n\nQ3{=c ~d}\n");
    const QByteArray read = Q("Q1", {"@a", "b"}) + Q("Q3", {"@c", "d"});
    // "Q" and "{=a ~b}" around the filler.
    QTest::newRow("GIFT: an item of the bound is read")
        << TQuestionFormat::Gift << "Q" + Filler(kMaxItemBytes - 8) + "{=a ~b}"
        << "Q" + Filler(kMaxItemBytes - 8) + "\n@a\nb\n#\n#\n#\n"
        << QByteArray();
    // "Q" and the block "{=a ~b}" take 8 bytes, so with a filler 7 below the bound the item is one
    // byte over it. The row above, 8 below, meets the bound exactly and is read.
    QTest::newRow("GIFT: one byte more is not")
        << TQuestionFormat::Gift << before + "Q" + Filler(kMaxItemBytes - 7) + "{=a ~b}" + after << read
        << TooLong(3, kMaxItemBytes + 1);
    QTest::newRow("GIFT: one long line among good questions")
        << TQuestionFormat::Gift << before + "Q" + Filler(huge) + "{=a ~b}" + after << read << TooLong(3, huge + 8);
    // No line is long here; the item passes the bound by their sum. Line ends inside the item
    // count: 2 bytes for "Q\n", 3 for each "xy\n", and 7 for the block, whose own line end is not
    // included.
    QTest::newRow("GIFT: an item of many short lines")
        << TQuestionFormat::Gift
        << before + "Q\n" + QByteArray("xy\n").repeated(static_cast<qsizetype>(huge / 3)) + "{=a ~b}" + after << read
        << TooLong(3, 2 + huge / 3 * 3 + 7);
    // Around the filler stand "Q{=" with 3 bytes and " ~b}" with 4, which makes the 7 that is
    // added.
    QTest::newRow("GIFT: a long answer") << TQuestionFormat::Gift << before + "Q{=" + Filler(huge) + " ~b}" + after
                                         << read << TooLong(3, huge + 7);
    QTest::newRow("GIFT: one line without a line end")
        << TQuestionFormat::Gift << Filler(huge) << QByteArray() << TooLong(1, huge);
    // The line looks blank for more than three times the bound before its first letter comes. If
    // it were judged by its beginning, it would end the item, and the question after the spaces
    // would be read as a short one.
    QTest::newRow("GIFT: a long line of spaces is no blank line")
        << TQuestionFormat::Gift << before + Filler(huge, ' ') + "Q{=a ~b}" + after << read << TooLong(3, huge + 8);
    // A comment belongs to no item, so its length is not held against one and nothing is named.
    QTest::newRow("GIFT: a long comment is passed over")
        << TQuestionFormat::Gift << before + "//" + Filler(huge) + after << read << QByteArray();
    // The item stays below the bound in bytes, so it is read and its answers are counted: "a" and
    // 100000 times "b". The reason named is the number of answers, not the size.
    QTest::newRow("GIFT: a hundred thousand answers")
        << TQuestionFormat::Gift << "Q{=a " + QByteArray("~b").repeated(100000) + "}" << QByteArray()
        << QByteArray("line 1: skipped: 100001 answers; a lesson question holds at most 5\n");

    const QByteArray aikenBefore("Q1\nA) a\nB) b\nANSWER: A\n\n");
    const QByteArray aikenAfter("\nQ3\nA) c\nB) d\nANSWER: A\n");
    QTest::newRow("Aiken: a long question among good ones")
        << TQuestionFormat::Aiken << aikenBefore + "Q" + Filler(huge) + "\nA) a\nB) b\nANSWER: A\n" + aikenAfter << read
        << TooLong(6, huge + 1 + 8);
    // Counted here are "Q2" with 2 bytes, the long option with its sign "A) " of 3, and "B) b"
    // with 4.
    QTest::newRow("Aiken: a long option")
        << TQuestionFormat::Aiken << aikenBefore + "Q2\nA) " + Filler(huge) + "\nB) b\nANSWER: B\n" + aikenAfter << read
        << TooLong(6, 2 + huge + 3 + 4);
    // Each option is a quarter of the bound and could be held by itself; five of them together are
    // one and a quarter. The sum is 2 bytes for "Q2" and five times the filler with its 3 bytes of
    // "A) ".
    QTest::newRow("Aiken: options that pass the bound together")
        << TQuestionFormat::Aiken
        << aikenBefore + "Q2\n" + ("A) " + Filler(kMaxItemBytes / 4) + "\n").repeated(5) + "ANSWER: A\n" + aikenAfter
        << read << TooLong(6, 2 + 5 * (kMaxItemBytes / 4 + 3));
    // The question is both too long and unfinished. Only the missing ANSWER line is named, at the
    // first line of the question, and no size is given.
    QTest::newRow("Aiken: one line without a line end")
        << TQuestionFormat::Aiken << Filler(huge) << QByteArray()
        << QByteArray("line 1: skipped: the file ends before the question's ANSWER line\n");
}

void TestQuestionFormats::itemsPastTheBound()
{
    QFETCH(TQuestionFormat, format);
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, lesson);
    QFETCH(QByteArray, problems);

    // The view is made with an explicit size over the bytes of the row, and those live to the end
    // of the test. Pieces of 64 KiB make a long line arrive in many parts.
    TMemorySource source(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), 1 << 16);
    TImportResult result;
    TImportCollector collector(result);
    // ReadImport fills the result through the collector and returns the facts of the file, which
    // SetFacts stores in the same result; the format compared next comes that way.
    SetFacts(result, ReadImport(source, format, collector, kTrueFalseWords));
    QCOMPARE(result.Format, format);
    QCOMPARE(LessonLines(result.Questions), lesson);
    QCOMPARE(ProblemLines(result), problems);
}

// No line is held longer than the bound: a longer one is handed on cut, with its whole length,
// wherever the pieces of the text end.
void TestQuestionFormats::longLinesAreCut_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<std::size_t>("piece");
    QTest::addColumn<QList<qint64>>("lengths");

    const auto bound = static_cast<qint64>(kMaxItemBytes);
    // Four lines: one exactly as long as the bound, one a byte longer and ended by CR LF, a short
    // one ended by CR, and one of five times the bound that ends with the text. The short line
    // shows that nothing of the cut one before it is left over.
    const QByteArray text =
        Filler(kMaxItemBytes) + "\n" + Filler(kMaxItemBytes + 1) + "\r\n" + "a\r" + Filler(5 * kMaxItemBytes);
    // With pieces as long as the bound, the first line ends just where a piece does and its LF
    // opens the next one. One byte more, and the LF is the last byte of the piece.
    for (const std::size_t piece : {std::size_t {0}, std::size_t {1000}, kMaxItemBytes, kMaxItemBytes + 1}) {
        QTest::addRow("pieces of %zu", piece) << text << piece << QList<qint64> {bound, bound + 1, 1, 5 * bound};
    }
    // The byte C0 cannot start a UTF-8 character, so the text is Windows-1251. The length is
    // counted after decoding: the letter takes 2 bytes in UTF-8, which gives twice the bound plus
    // 2, not plus 1.
    QTest::newRow("Windows-1251") << "\xC0" + Filler(2 * kMaxItemBytes) << std::size_t {4096}
                                  << QList<qint64> {2 * bound + 2};
}

void TestQuestionFormats::longLinesAreCut()
{
    QFETCH(QByteArray, bytes);
    QFETCH(std::size_t, piece);
    QFETCH(QList<qint64>, lengths);

    TMemorySource source(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), piece);
    QList<qint64> seen;
    ReadImportLines(
        source,
        [&](std::string_view line, std::int64_t, std::int64_t length) {
            // The line handed over stops at the bound, while "length" tells how long it really
            // was. The caller needs both: the text to work on, and the length to see that
            // something is missing from it.
            QCOMPARE(line.size(), std::min<std::size_t>(static_cast<std::size_t>(length), kMaxItemBytes));
            seen.push_back(length);
        },
        [&] { seen.clear(); });
    QCOMPARE(seen, lengths);
}

namespace {

/// The peak resident memory of this process so far, in KiB.
long PeakKiB()
{
    // The structure starts zeroed, and getrusage fills it for the whole process. On Linux
    // ru_maxrss is in KiB. It is a peak and does not fall again, so a difference between two calls
    // shows only growth beyond the highest point reached before.
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

// The window opens a bank as the command line reads it: a 100 MB item among good questions is
// named and skipped, and reading the file adds little to the peak memory of the process (which
// keeps the questions read: the window runs them).
void TestQuestionFormats::bankFileOfAHugeItem()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the memory of a program built with AddressSanitizer is not the program's");
#endif
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("huge.gift");
    {
        // The inner block closes the file, which writes out what is still buffered, before the
        // bank is opened for reading.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Q1{=a ~b}\n\nHuge ");
        // The item is written from one block of 1 MiB, used a hundred times. Building it whole in
        // memory would lift the peak by 100 MiB before the measurement starts, and the reader
        // could then use as much without being noticed.
        const QByteArray piece = Filler(1 << 20);
        for (int i = 0; i < 100; ++i)
            QCOMPARE(file.write(piece), piece.size());
        file.write("{=a ~b}\n\nQ3{=c ~d}\n");
    }
    // Taken after the file is written, so the cost of making it is not counted as a cost of
    // reading it.
    const long before = PeakKiB();
    const std::optional<TImportResult> result = ReadQuestionBankFile(Std(path.toUtf8()), kTrueFalseWords);
    // Taken directly after the read, before the comparisons below allocate memory of their own.
    const long grown = PeakKiB() - before;
    qInfo("the peak grew by %ld KiB", grown);
    // The result is optional and has to be checked before it is used below; a failing QVERIFY
    // returns from the test.
    QVERIFY(result);
    QCOMPARE(LessonLines(result->Questions), Q("Q1", {"@a", "b"}) + Q("Q3", {"@c", "d"}));
    QCOMPARE(ProblemLines(*result), TooLong(3, (std::size_t {100} << 20) + 12));
    // The limit is 32 MiB in the KiB that PeakKiB gives, less than a third of the item. A reader
    // that kept the item in memory would go past it.
    QVERIFY2(grown < 32 * 1024, QByteArray::number(static_cast<qlonglong>(grown)).constData());
}

// Makes a main function without an application object, as these tests need no event loop. The
// class is declared in this source file, so the moc output has to be included after it; without
// that the code behind Q_OBJECT would be missing at link time.
QTEST_APPLESS_MAIN(TestQuestionFormats)
#include "tst_questionformats.moc"
