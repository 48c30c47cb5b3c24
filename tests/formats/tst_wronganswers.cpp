// SPDX-License-Identifier: GPL-3.0-or-later
// The wrong answers of a word list's questions, as rules over random lists: a failure names its
// seed, and QUENLARK_SEED=<seed> repeats that list alone.

#include "formats/QuestionFormats.h"
#include "formats/WrongAnswers.h"

#include <QTest>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace quenlark;

namespace {

/// A random list: words of a few letters from a small alphabet (Latin, Cyrillic, accented), so
/// that texts come alike; some prompts repeat (synonyms), some answers differ only in case,
/// spaces, punctuation or accents, some are marks a lesson cannot take as a wrong answer.
std::vector<TWordEntry> RandomList(std::uint32_t seed)
{
    std::mt19937 random(seed);
    const auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const std::vector<std::string> letters {"a",        "b",        "o",        "t", "E", "\xC3\xA9", "\xD0\xB4",
                                            "\xD0\x9E", "\xD1\x91", "\xD0\xB5", " ", "-", "!"};
    const auto word = [&] {
        std::string text;
        const int length = 1 + below(4);
        for (int k = 0; k < length; ++k)
            text += letters[static_cast<std::size_t>(below(static_cast<int>(letters.size())))];
        return text;
    };
    std::vector<TWordEntry> entries(static_cast<std::size_t>(1 + below(40)));
    for (std::size_t e = 0; e < entries.size(); ++e) {
        TWordEntry &entry = entries[e];
        entry.Prompt =
            e > 0 && below(5) == 0 ? entries[static_cast<std::size_t>(below(static_cast<int>(e)))].Prompt : word();
        entry.Answer = below(12) == 0 ? (below(2) ? "#" : "@" + word()) : word();
        entry.Kind = below(3) == 0 ? "noun" : "";
        if (below(6) == 0)
            entry.Choices = {word(), word()};
        entry.Line = static_cast<std::int64_t>(e + 1);
    }
    return entries;
}

bool CanBeWrong(const std::string &text)
{
    const std::string_view trimmed = Trim(text);
    return !trimmed.empty() && trimmed.front() != '@' && trimmed != "#";
}

} // namespace

class TestWrongAnswers final : public QObject
{
    Q_OBJECT

private slots:
    void normalized_data();
    void normalized();
    void rulesOverRandomLists();
    void closestFirst();
    void sameFileSameLesson();
};

void TestWrongAnswers::normalized_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::newRow("case, spaces, punctuation") << "  Hello, World! "
                                               << "helloworld";
    QTest::newRow("Latin-1 accents") << QString::fromUtf8("ÉCOLE Çà ñ Øre") << "ecolecanore";
    QTest::newRow("sharp s") << QString::fromUtf8("Straße") << "strasse";
    QTest::newRow("Latin Extended-A") << QString::fromUtf8("Łódź Šťastný") << "lodzstastny";
    QTest::newRow("combining accents") << QString::fromUtf8("cafe\u0301 nai\u0308ve") << "cafenaive";
    QTest::newRow("Cyrillic capitals and yo") << QString::fromUtf8("Ёлка ЁЖ") << QString::fromUtf8("елкаеж");
    QTest::newRow("Cyrillic short i stays") << QString::fromUtf8("Йод") << QString::fromUtf8("йод");
    QTest::newRow("Ukrainian letters") << QString::fromUtf8("ЇЖАК Ґанок") << QString::fromUtf8("їжакґанок");
    QTest::newRow("Greek tonos and final sigma") << QString::fromUtf8("ΆΛΦΑ λόγος") << QString::fromUtf8("αλφαλογοσ");
    QTest::newRow("quotes and dashes") << QString::fromUtf8("«Да» — нет…") << QString::fromUtf8("данет");
    QTest::newRow("digits stay") << "Route 66"
                                 << "route66";
    QTest::newRow("other scripts stay") << QString::fromUtf8("日本") << QString::fromUtf8("日本");
}

void TestWrongAnswers::normalized()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    QCOMPARE(QString::fromStdString(NormalizedAnswer(text.toStdString())), key);
}

// Over random lists, each way and for every number of answers: the right answer is the entry's
// other side; no wrong answer is like it or like another, none is a synonym's, none a mark; the
// entry's own choices come first; and a question shows as many answers as asked whenever the
// list holds enough fitting ones.
void TestWrongAnswers::rulesOverRandomLists()
{
    std::vector<std::uint32_t> seeds;
    if (const QByteArray chosen = qgetenv("QUENLARK_SEED"); !chosen.isEmpty())
        seeds.push_back(chosen.toUInt());
    for (std::uint32_t seed = 1; seeds.size() < 300; ++seed)
        seeds.push_back(seed);
    for (const std::uint32_t seed : seeds) {
        const std::vector<TWordEntry> entries = RandomList(seed);
        for (const TWordDirection direction : {TWordDirection::Forward, TWordDirection::Backward}) {
            const bool back = direction == TWordDirection::Backward;
            const auto asked = [&](const TWordEntry &e) { return back ? e.Answer : e.Prompt; };
            const auto answer = [&](const TWordEntry &e) { return back ? e.Prompt : e.Answer; };
            for (int shown = kMinWordAnswers; shown <= kMaxWordAnswers; ++shown) {
                const std::vector<TWordQuestion> questions = MakeQuestions(entries, direction, shown, seed);
                const QByteArray where = QByteArray("seed ") + QByteArray::number(seed) + " answers "
                                         + QByteArray::number(shown) + (back ? " backward" : " forward");
                QVERIFY2(questions.size() == entries.size(), where);
                for (const TWordQuestion &question : questions) {
                    const TWordEntry &entry = entries[question.Entry];
                    QVERIFY2(question.Backward == back && question.Question == asked(entry), where);
                    QVERIFY2(question.Right < question.Answers.size(), where);
                    QVERIFY2(question.Answers[question.Right] == answer(entry), where);
                    const std::string rightKey = NormalizedAnswer(answer(entry));
                    const std::string askedKey = NormalizedAnswer(asked(entry));
                    // What may be wrong: the other entries' answers that are no synonym's.
                    std::set<std::string> synonyms {rightKey};
                    std::set<std::string> fitting;
                    for (const TWordEntry &other : entries) {
                        if (NormalizedAnswer(asked(other)) == askedKey)
                            synonyms.insert(NormalizedAnswer(answer(other)));
                    }
                    for (const TWordEntry &other : entries) {
                        if (CanBeWrong(answer(other)) && !synonyms.count(NormalizedAnswer(answer(other))))
                            fitting.insert(NormalizedAnswer(answer(other)));
                    }
                    std::set<std::string> seen {rightKey};
                    std::vector<std::string> wrong;
                    for (std::size_t k = 0; k < question.Answers.size(); ++k) {
                        if (k == question.Right)
                            continue;
                        const std::string &text = question.Answers[k];
                        const std::string key = NormalizedAnswer(text);
                        QVERIFY2(seen.insert(key).second, where + " two alike: " + QByteArray::fromStdString(text));
                        QVERIFY2(CanBeWrong(text), where + " a mark: " + QByteArray::fromStdString(text));
                        wrong.push_back(text);
                    }
                    // The entry's own choices first, then the others' answers, no synonym's.
                    std::size_t own = 0;
                    for (const std::string &choice : entry.Choices) {
                        if (own < wrong.size() && wrong[own] == choice)
                            ++own;
                    }
                    std::size_t fromOthers = 0;
                    for (std::size_t k = own; k < wrong.size(); ++k) {
                        const std::string key = NormalizedAnswer(wrong[k]);
                        QVERIFY2(fitting.count(key), where + " not fitting: " + QByteArray::fromStdString(wrong[k]));
                        ++fromOthers;
                    }
                    const std::size_t room = static_cast<std::size_t>(shown) - 1 - own;
                    std::size_t available = 0;
                    for (const std::string &key : fitting)
                        available +=
                            seen.count(key)
                                    && std::find_if(wrong.begin(), wrong.begin() + own,
                                                    [&](const std::string &t) { return NormalizedAnswer(t) == key; })
                                           != wrong.begin() + own
                                ? 0
                                : 1;
                    QVERIFY2(fromOthers == std::min(room, available),
                             where + " answers: " + QByteArray::number(question.Answers.size()));
                }
            }
        }
        if (QTest::currentTestFailed())
            return;
    }
}

// Among many answers of another script and length, the wrong answers of "cat" are the Latin words
// of its length, those of the same kind first.
void TestWrongAnswers::closestFirst()
{
    std::vector<TWordEntry> entries;
    for (int k = 0; k < 200; ++k)
        entries.push_back({"w" + std::to_string(k),
                           "\xD1\x81\xD0\xBB\xD0\xBE\xD0\xB2\xD0\xBE" + std::to_string(k),
                           "",
                           {},
                           false,
                           k + 1});
    entries.push_back({"q1", "cat", "noun", {}, false, 201});
    entries.push_back({"q2", "car", "noun", {}, false, 202});
    entries.push_back({"q3", "cap", "noun", {}, false, 203});
    entries.push_back({"q4", "can", "verb", {}, false, 204});
    entries.push_back({"q5", "elephant", "noun", {}, false, 205});
    for (int k = 0; k < 200; ++k)
        entries.push_back({"x" + std::to_string(k), "zzzzzzzzzzzz" + std::to_string(k), "", {}, false, 206 + k});
    for (const std::uint64_t seed : {1ULL, 2ULL, 3ULL}) {
        const std::vector<TWordQuestion> questions = MakeQuestions(entries, TWordDirection::Forward, 3, seed);
        std::vector<std::string> wrong;
        for (std::size_t k = 0; k < questions[200].Answers.size(); ++k) {
            if (k != questions[200].Right)
                wrong.push_back(questions[200].Answers[k]);
        }
        std::sort(wrong.begin(), wrong.end());
        QCOMPARE(wrong, (std::vector<std::string> {"cap", "car"}));
    }
}

// The lesson comes from the file's bytes: the same bytes make the same questions, whatever the
// file is named, read whole or in pieces.
void TestWrongAnswers::sameFileSameLesson()
{
    std::string list;
    for (int k = 0; k < 300; ++k)
        list += "word" + std::to_string(k) + "\tslovo" + std::to_string(k * 7 % 300) + "\n";
    const TImportResult first = ReadImport(list, TQuestionFormat::Csv, {}, {TWordDirection::Both, 4});
    QCOMPARE(first.Questions.size(), std::size_t {600});
    TMemorySource pieces(list, 7);
    TImportResult second;
    TImportCollector collector(second);
    ReadImport(pieces, TQuestionFormat::Csv, collector, {}, false, {TWordDirection::Both, 4});
    QVERIFY(first.Questions == second.Questions);
    // Another list (one more row) is another seed: some question's answers differ.
    const TImportResult other = ReadImport(list + "extra\tdop\n", TQuestionFormat::Csv, {}, {TWordDirection::Both, 4});
    bool differs = false;
    for (std::size_t q = 0; q < first.Questions.size() && !differs; q += 2)
        differs = first.Questions[q] != other.Questions[q];
    QVERIFY(differs);
}

QTEST_GUILESS_MAIN(TestWrongAnswers)
#include "tst_wronganswers.moc"
