// SPDX-License-Identifier: GPL-3.0-or-later
// CSV and TSV word lists to their entries, read whole and in pieces.

#include "formats/QuestionFormats.h"
#include "formats/WordList.h"
#include "runtime/ByteSource.h"

#include <QStringList>
#include <QTest>

#include <string>

using namespace quenlark;

namespace {

// Checks how comma, semicolon and tab separated word lists turn into entries and problems, writing
// both as short texts such as "cat|dog" and "2: blank" so that lists can be compared. Bytes go
// from a source to ReadCsvEntries, which hands entries to a callback and problems to a sink. The
// table rows are read in three piece sizes, a generated source supplies rows of megabytes, and the
// last test follows a list through ReadImport to questions with their line numbers.
QString IssueName(TImportIssue issue)
{
    switch (issue) {
    case TImportIssue::BlankRow: return QStringLiteral("blank");
    case TImportIssue::ShortRow: return QStringLiteral("short");
    case TImportIssue::LongRow: return QStringLiteral("long");
    case TImportIssue::ItemTooLong: return QStringLiteral("too long");
    case TImportIssue::UnclosedQuote: return QStringLiteral("unclosed");
    case TImportIssue::UnknownEntity: return QStringLiteral("entity");
    default: return QString::number(static_cast<int>(issue));
    }
}

/// Keeps the problems as "line: issue".
class TProblemList final : public TImportSink
{
public:
    void Question(TLessonQuestion &&, std::int64_t) override {}
    void Problem(TImportProblem &&problem) override
    {
        Problems << QStringLiteral("%1: %2").arg(problem.Line).arg(IssueName(problem.Issue));
    }
    // Drops what was noted so far, so a reading that starts over does not list the same problem
    // twice.
    void Restart() override { Problems.clear(); }

    QStringList Problems;
};

/// An entry as "prompt|answer", then "|kind" when it has one, then "|own: choices" (joined by
/// ";") when it is a whole question.
QString EntryText(const TWordEntry &entry)
{
    QString text = QString::fromStdString(entry.Prompt) + u'|' + QString::fromStdString(entry.Answer);
    if (!entry.Kind.empty())
        text += u'|' + QString::fromStdString(entry.Kind);
    if (entry.OwnChoicesOnly) {
        QStringList choices;
        for (const std::string &choice : entry.Choices)
            choices << QString::fromStdString(choice);
        text += QStringLiteral("|own: ") + choices.join(u';');
    }
    return text;
}

/// A text of count bytes of one letter, handed out in pieces of 64 KiB without being held.
class TLongLineSource final : public TByteSource
{
public:
    TLongLineSource(std::string head, std::size_t count, std::string tail)
        : m_head(std::move(head))
        , m_count(count)
        , m_tail(std::move(tail))
        , m_piece(std::size_t {1} << 16, 'a')
    {}
    // Gives the head, then the body in pieces, then the tail as one piece, and after that empty
    // views. An empty view means the end, so head and tail must not be empty. The views point into
    // members and are valid only while the source lives.
    std::string_view Next() override
    {
        if (m_at == 0 && !m_headGiven) {
            m_headGiven = true;
            return m_head;
        }
        if (m_at < m_count) {
            // The last piece may be shorter. 3 MiB make 48 full pieces of 64 KiB, all views of the
            // same buffer, so the memory used does not grow with the row.
            const std::size_t size = std::min(m_piece.size(), m_count - m_at);
            m_at += size;
            return std::string_view(m_piece).substr(0, size);
        }
        if (!m_tailGiven) {
            m_tailGiven = true;
            return m_tail;
        }
        return {};
    }
    void Rewind() override
    {
        // All three marks go back together. With m_headGiven left set, a second reading would
        // begin in the middle of the first row.
        m_at = 0;
        m_headGiven = m_tailGiven = false;
    }

private:
    std::string m_head;
    std::size_t m_count;
    std::string m_tail;
    std::string m_piece;
    std::size_t m_at = 0;
    bool m_headGiven = false;
    bool m_tailGiven = false;
};

} // namespace

class TestCsvWordList final : public QObject
{
    Q_OBJECT

private slots:
    void entries_data();
    void entries();
    void longRowIsNamedNotHeld();
    void questionsAtTheirLines();
};

void TestCsvWordList::entries_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("problems");

    QTest::newRow("tab, LF") << QByteArray("cat\tкошка\ndog\tсобака\n")
                             << QStringList {QString::fromUtf8("cat|кошка"), QString::fromUtf8("dog|собака")}
                             << QStringList {};
    QTest::newRow("comma, CR LF, English header") << QByteArray("Word,Translation\r\ncat,кошка\r\n")
                                                  << QStringList {QString::fromUtf8("cat|кошка")} << QStringList {};
    QTest::newRow("semicolon, Russian header in capitals")
        << QByteArray("СЛОВО;Перевод\nкот;cat\n") << QStringList {QString::fromUtf8("кот|cat")} << QStringList {};
    QTest::newRow("Вопрос,Ответ") << QByteArray("Вопрос,Ответ\nQ,A\n") << QStringList {"Q|A"} << QStringList {};
    QTest::newRow("front, back") << QByteArray("front,BACK\nQ,A\n") << QStringList {"Q|A"} << QStringList {};
    QTest::newRow("Term, Definition by tab")
        << QByteArray("Term\tDefinition\nQ\tA\n") << QStringList {"Q|A"} << QStringList {};
    QTest::newRow("column names past the first row are entries")
        << QByteArray("cat,dog\nWord,Translation\n") << QStringList {"cat|dog", "Word|Translation"} << QStringList {};
    QTest::newRow("quotes: doubled, separators and a line break inside")
        << QByteArray("\"a, b\",\"say \"\"hi\"\"\"\n\"multi\r\nline\",x\nlast,y\n")
        << QStringList {"a, b|say \"hi\"", "multi\nline|x", "last|y"} << QStringList {};
    // The literal is split after the mark because a hex escape takes in every hex digit that
    // follows, and the c of cat is one.
    QTest::newRow("UTF-8 byte order mark") << QByteArray("\xEF\xBB\xBF"
                                                         "cat\tкошка\n")
                                           << QStringList {QString::fromUtf8("cat|кошка")} << QStringList {};
    QTest::newRow("Windows-1251") << QByteArray("cat;\xEA\xEE\xF8\xEA\xE0\ndog;\xEF\xB8\xF1\n")
                                  << QStringList {QString::fromUtf8("cat|кошка"), QString::fromUtf8("dog|пёс")}
                                  << QStringList {};
    QTest::newRow("CR line ends, no end at the end")
        << QByteArray("a\tb\rc\td") << QStringList {"a|b", "c|d"} << QStringList {};
    QTest::newRow("blank and short rows named")
        << QByteArray("a\tb\n\n\t\nlonely\nc\t\nd\te\n") << QStringList {"a|b", "d|e"}
        << QStringList {"2: blank", "3: blank", "4: short", "5: short"};
    QTest::newRow("three cells: a whole question")
        << QByteArray("Q\tright\twrong\n") << QStringList {"Q|right|own: wrong"} << QStringList {};
    // Prompt and right answer take two cells and four wrong answers the next ones, so 5 and 6 are
    // dropped and the row is kept with a problem.
    QTest::newRow("eight cells: six kept, named")
        << QByteArray("Q;r;1;2;3;4;5;6\n") << QStringList {"Q|r|own: 1;2;3;4"} << QStringList {"1: long"};
    // The comma would split only the first row, the semicolon splits both, so the semicolon is
    // taken and the comma stays in the answer.
    QTest::newRow("semicolons in every row, commas in some")
        << QByteArray("кот;cat, feline\nпёс;dog\n")
        << QStringList {QString::fromUtf8("кот|cat, feline"), QString::fromUtf8("пёс|dog")} << QStringList {};
    QTest::newRow("Anki: separator named, semicolons")
        << QByteArray("#separator:semicolon\ncat;dog, puppy\n") << QStringList {"cat|dog, puppy"} << QStringList {};
    QTest::newRow("Anki: separator, HTML, tags column")
        << QByteArray("#separator:Tab\n#html:true\n#tags column:3\n<b>cat</b>\tk&ouml;tzchen\tnoun\n"
                      "&bogus;x\ty\tnoun\n")
        << QStringList {QString::fromUtf8("cat|kötzchen|noun"), "&bogus;x|y|noun"} << QStringList {"5: entity"};
    QTest::newRow("Anki: HTML off keeps tags as text") << QByteArray("#separator:tab\n#html:false\n<b>cat</b>\tkat\n")
                                                       << QStringList {"<b>cat</b>|kat"} << QStringList {};
    QTest::newRow("Anki: columns name the tags")
        << QByteArray("#separator:tab\n#columns:Front\tBack\tTags\ncat\tкошка\tnoun animal\n")
        << QStringList {QString::fromUtf8("cat|кошка|noun animal")} << QStringList {};
    QTest::newRow("Anki: note type and deck columns left out")
        << QByteArray("#separator:Tab\n#notetype column:1\n#deck column:2\nBasic\tDeck\tcat\tкошка\n")
        << QStringList {QString::fromUtf8("cat|кошка")} << QStringList {};
    QTest::newRow("Anki: a literal separator")
        << QByteArray("#separator:|\ncat|dog\n") << QStringList {"cat|dog"} << QStringList {};
    // By commas the first row has three cells and the others two. Everything after the first comma
    // is the answer here, so "with fur" does not become a wrong answer as a third cell does in the
    // row "a whole question".
    QTest::newRow("Quizlet, comma: the definition keeps its commas")
        << QByteArray("cat,a small animal, with fur\ndog,a loyal animal\nbird,flies\n")
        << QStringList {"cat|a small animal, with fur", "dog|a loyal animal", "bird|flies"} << QStringList {};
    QTest::newRow("Quizlet, tab") << QByteArray("term1\tdef 1\nterm2\tdef 2")
                                  << QStringList {"term1|def 1", "term2|def 2"} << QStringList {};
    QTest::newRow("a quote the file ends inside")
        << QByteArray("a\tb\n\"open\tc\nmore\n") << QStringList {"a|b"} << QStringList {"2: unclosed"};
    QTest::newRow("spaces around cells and quotes")
        << QByteArray("  cat  ;  \"dog\"  \n") << QStringList {"cat|dog"} << QStringList {};
    QTest::newRow("nothing") << QByteArray("") << QStringList {} << QStringList {};
}

// Every separator, quote, header, encoding and row the lists hold, read whole and in pieces of
// one and of five bytes.
void TestCsvWordList::entries()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, problems);
    // Size 0 gives the whole text at once. Single bytes cut through Cyrillic letters, CR LF pairs
    // and doubled quotes, so the reader has to carry its state from one piece to the next.
    for (const std::size_t piece : {std::size_t {0}, std::size_t {1}, std::size_t {5}}) {
        TMemorySource source(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), piece);
        TProblemList sink;
        QStringList read;
        const TImportFacts facts = ReadCsvEntries(
            source, [&](TWordEntry &&entry) { read << EntryText(entry); }, sink);
        QCOMPARE(read, entries);
        QCOMPARE(sink.Problems, problems);
        QCOMPARE(facts.Format, TQuestionFormat::Csv);
    }
}

// A row of 3 MiB, and one of 2 MiB in quotes, are named and left out, and the rows after them
// are read.
void TestCsvWordList::longRowIsNamedNotHeld()
{
    // Three rows: x with 3 MiB of a, then b and c, then a quoted cell of just over 2 MiB. The tab
    // and the doubled quote near the start of that cell are part of its text and must not end it.
    TLongLineSource source("x\t", std::size_t {3} << 20, "\nb\tc\n\"d\td\"\"" + std::string(1 << 21, 'q') + "\"\te\n");
    TProblemList sink;
    QStringList read;
    ReadCsvEntries(
        source, [&](TWordEntry &&entry) { read << EntryText(entry); }, sink);
    QCOMPARE(read, QStringList {"b|c"});
    QCOMPARE(sink.Problems, (QStringList {"1: too long", "3: too long"}));
}

// The questions of a list come at their rows' lines, after the problems of the rows.
void TestCsvWordList::questionsAtTheirLines()
{
    const TImportResult result =
        ReadImport("Word,Translation\ncat,koshka\n\ndog,sobaka\nfish,ryba\n", TQuestionFormat::Csv, {});
    QCOMPARE(result.Format, TQuestionFormat::Csv);
    QCOMPARE(result.QuestionLines, (std::vector<std::int64_t> {2, 4, 5}));
    QCOMPARE(result.Problems.size(), std::size_t {1});
    QCOMPARE(result.Problems[0].Issue, TImportIssue::BlankRow);
    QCOMPARE(result.Questions[0].Question, std::string("cat"));
    // The loop accepts any mix of the right answer, the other rows' answers and "#"; the count
    // then makes sure that the right one is there exactly once.
    int right = 0;
    for (const std::string &answer : result.Questions[0].Answers) {
        right += answer == "@koshka" ? 1 : 0;
        QVERIFY2(answer == "@koshka" || answer == "sobaka" || answer == "ryba" || answer == "#", answer.c_str());
    }
    QCOMPARE(right, 1);
}

QTEST_GUILESS_MAIN(TestCsvWordList)
#include "tst_csvwordlist.moc"
