// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/Fsrs.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace quenlark;

namespace {

// Replays review histories through the FSRS functions and compares the memory state after each
// review with numbers worked out beforehand by a reference implementation. A row pairs a compact
// text of reviews with one Step for each of them. The test carries a single state from review to
// review, so an error in an early step also spoils the later ones. A second, stateless test checks
// the recall probability for a given stability and elapsed time.
struct Step
{
    // In days: the time after which recall has dropped to 0.9.
    double Stability;
    double Difficulty;
    // Whole days, so it is compared exactly, while the two doubles get a tolerance.
    int IntervalDays;
};
using Expected = std::vector<Step>;

} // namespace

// Qt Test keeps row values as meta types, so addColumn and QFETCH need this declaration before
// their first use of Expected. It has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Expected)

class TestFsrs : public QObject
{
    Q_OBJECT

private slots:
    void matchesReference_data();
    void matchesReference();
    void retrievability_data();
    void retrievability();
    void dueRule_data();
    void dueRule();
    void predictedSuccess();
};

void TestFsrs::matchesReference_data()
{
    QTest::addColumn<QByteArray>("reviews");
    QTest::addColumn<Expected>("expected");
    // Each review is "rating@gap": 1 Again, 3 Good, after that many whole days. Made by
    // tools/fsrs/reference.mjs from the ts-fsrs package of the npm registry:
    // ts-fsrs v5.4.2 using FSRS-6.0: enable_short_term false, request_retention 0.9, default parameters
    QTest::newRow("3@0") << QByteArray("3@0") << Expected {{2.30650000, 2.11810397, 3}};
    QTest::newRow("1@0") << QByteArray("1@0") << Expected {{0.21200000, 6.41330000, 1}};
    // This row and the next two differ only in the second gap. Gaps of 1, 3 and 10 days give
    // stabilities of 7.32, 13.83 and 25.11, yet the difficulty is the same, as it does not depend
    // on the gap.
    QTest::newRow("3@0 3@3") << QByteArray("3@0 3@3")
                             << Expected {{2.30650000, 2.11810397, 3}, {13.82690327, 2.11121424, 14}};
    QTest::newRow("3@0 3@1") << QByteArray("3@0 3@1")
                             << Expected {{2.30650000, 2.11810397, 3}, {7.31530068, 2.11121424, 7}};
    QTest::newRow("3@0 3@10") << QByteArray("3@0 3@10")
                              << Expected {{2.30650000, 2.11810397, 3}, {25.10871981, 2.11121424, 25}};
    // A lapse: stability falls from 2.31 to 0.64 and difficulty jumps from 2.12 to 7.39.
    QTest::newRow("3@0 1@3") << QByteArray("3@0 1@3")
                             << Expected {{2.30650000, 2.11810397, 3}, {0.63685069, 7.39450274, 1}};
    // The interval is not always the rounded stability: 1.89 would give 2 days, but a Good answer
    // gets at least 3 in this table.
    QTest::newRow("1@0 3@1") << QByteArray("1@0 3@1")
                             << Expected {{0.21200000, 6.41330000, 1}, {1.88678762, 6.40211507, 3}};
    // Stability can sink far below one day, here to 0.10, but the interval stays at 1.
    QTest::newRow("1@0 1@1") << QByteArray("1@0 1@1")
                             << Expected {{0.21200000, 6.41330000, 1}, {0.10088579, 8.80630447, 1}};
    QTest::newRow("3@0 3@3 3@11") << QByteArray("3@0 3@3 3@11")
                                  << Expected {{2.30650000, 2.11810397, 3},
                                               {13.82690327, 2.11121424, 14},
                                               {49.97448470, 2.10433140, 50}};
    // Again does not always mean tomorrow: the stability left after this lapse, 1.68, rounds to 2
    // days.
    QTest::newRow("3@0 3@3 1@11") << QByteArray("3@0 3@3 1@11")
                                  << Expected {{2.30650000, 2.11810397, 3},
                                               {13.82690327, 2.11121424, 14},
                                               {1.68201506, 7.39223814, 2}};
    QTest::newRow("3@0 1@3 3@1") << QByteArray("3@0 1@3 3@1")
                                 << Expected {{2.30650000, 2.11810397, 3},
                                              {0.63685069, 7.39450274, 1},
                                              {2.44661061, 7.38233661, 3}};
    QTest::newRow("1@0 1@1 1@1") << QByteArray("1@0 1@1 1@1")
                                 << Expected {{0.21200000, 6.41330000, 1},
                                              {0.10088579, 8.80630447, 1},
                                              {0.05503453, 9.59286876, 1}};
    QTest::newRow("3@0 3@3 3@11 3@40") << QByteArray("3@0 3@3 3@11 3@40")
                                       << Expected {{2.30650000, 2.11810397, 3},
                                                    {13.82690327, 2.11121424, 14},
                                                    {49.97448470, 2.10433140, 50},
                                                    {156.01160967, 2.09745544, 156}};
    QTest::newRow("3@0 3@3 3@11 1@40 3@1") << QByteArray("3@0 3@3 3@11 1@40 3@1")
                                           << Expected {{2.30650000, 2.11810397, 3},
                                                        {13.82690327, 2.11121424, 14},
                                                        {49.97448470, 2.10433140, 50},
                                                        {2.95485623, 7.38997579, 3},
                                                        {4.98167769, 7.37781418, 5}};
    QTest::newRow("3@0 3@30 3@200") << QByteArray("3@0 3@30 3@200")
                                    << Expected {{2.30650000, 2.11810397, 3},
                                                 {37.42063886, 2.11121424, 37},
                                                 {293.26156305, 2.10433140, 293}};
    QTest::newRow("1@0 3@1 3@4 3@14 3@50 3@180")
        << QByteArray("1@0 3@1 3@4 3@14 3@50 3@180")
        << Expected {{0.21200000, 6.41330000, 1},   {1.88678762, 6.40211507, 3},   {8.74239771, 6.39094132, 9},
                     {29.52815801, 6.37977875, 30}, {89.04096734, 6.36862734, 89}, {255.77362733, 6.35748708, 256}};
    QTest::newRow("3@0 1@2 1@1 3@1 3@3 3@9")
        << QByteArray("3@0 1@2 1@1 3@1 3@3 3@9")
        << Expected {{2.30650000, 2.11810397, 3}, {0.60758010, 7.39450274, 1}, {0.21883754, 9.12881914, 1},
                     {0.91027742, 9.11491869, 3}, {2.86013824, 9.10103214, 3}, {7.84004525, 9.08715948, 8}};
    // Growth flattens for very late reviews: 365 days give 64.69, where 30 days already give
    // 37.42.
    QTest::newRow("3@0 3@365") << QByteArray("3@0 3@365")
                               << Expected {{2.30650000, 2.11810397, 3}, {64.69488009, 2.11121424, 65}};
    // Reviews long before they are due still add stability, but by less each time: about 4.33,
    // 4.18 and 4.06 days.
    QTest::newRow("3@0 3@3 3@1 3@1 3@1") << QByteArray("3@0 3@3 3@1 3@1 3@1")
                                         << Expected {{2.30650000, 2.11810397, 3},
                                                      {13.82690327, 2.11121424, 14},
                                                      {18.16028596, 2.10433140, 18},
                                                      {22.33899520, 2.09745544, 22},
                                                      {26.39938380, 2.09058635, 26}};
}

void TestFsrs::matchesReference()
{
    QFETCH(QByteArray, reviews);
    QFETCH(Expected, expected);
    const QList<QByteArray> steps = reviews.split(' ');
    QCOMPARE(steps.size(), qsizetype(expected.size()));
    // Plain FSRS-6, and every way of scheduling that is plain FSRS-6 at 0.9: the number of answers
    // not known, the guess term off. Parameters fitted with it aim recall itself at R*: the same
    // memory states, but each interval the last whole day at or above R* of the graded answer's
    // own stability, which at 0.9 is the stability's whole days.
    struct TWay
    {
        TScheduleRule Rule;
        std::int32_t Answers;
        const char *Name;
        bool TrueRecallDays = false;
    };
    TScheduleRule off;
    off.GuessTerm = false;
    TScheduleRule fitted;
    fitted.Parameters.FittedWithGuess = true;
    const std::vector<TWay> ways {{{}, -1, "FsrsFirst/FsrsNext"},
                                  {{}, 0, "answers not known"},
                                  {off, 2, "guess term off, 2 answers"},
                                  {off, 5, "guess term off, 5 answers"},
                                  {fitted, 2, "fitted with the guess term", true},
                                  {{}, 1, "one answer"}};
    for (const TWay &way : ways) {
        const TFsrs fsrs(way.Rule);
        TFsrsState state;
        for (qsizetype i = 0; i < steps.size(); ++i) {
            const QList<QByteArray> parts = steps[i].split('@');
            const auto rating = static_cast<TFsrsRating>(parts[0].toInt());
            if (way.Answers < 0)
                state = i == 0 ? FsrsFirst(rating) : FsrsNext(state, parts[1].toLongLong(), rating);
            else
                state = i == 0 ? fsrs.First(rating, way.Answers)
                               : fsrs.Next(state, parts[1].toLongLong(), rating, way.Answers);
            const Step &want = expected[static_cast<std::size_t>(i)];
            const QByteArray where = QByteArray(way.Name) + ", after review " + QByteArray::number(i + 1);
            QVERIFY2(qAbs(state.Stability - want.Stability) < 1e-6,
                     where + ": stability " + QByteArray::number(state.Stability, 'f', 8));
            QVERIFY2(qAbs(state.Difficulty - want.Difficulty) < 1e-6,
                     where + ": difficulty " + QByteArray::number(state.Difficulty, 'f', 8));
            const std::int32_t interval =
                way.TrueRecallDays ? std::max(1, static_cast<std::int32_t>(std::floor(want.Stability + 1e-6)))
                                   : want.IntervalDays;
            QVERIFY2(state.IntervalDays == interval, where + ": interval " + QByteArray::number(state.IntervalDays));
        }
    }
}

void TestFsrs::retrievability_data()
{
    QTest::addColumn<double>("stability");
    QTest::addColumn<double>("days");
    QTest::addColumn<double>("expected");
    // From the forgetting_curve of the same ts-fsrs, with its default parameters: 1 at once,
    // 0.9 when as many days as the stability have passed.
    QTest::newRow("at once") << 2.3065 << 0.0 << 1.0;
    // This pins the meaning of stability, whatever its size.
    QTest::newRow("one stability later") << 2.3065 << 2.3065 << 0.9;
    QTest::newRow("a day after a first Good") << 2.3065 << 1.0 << 0.94684750;
    QTest::newRow("half the stability") << 10.0 << 5.0 << 0.94034429;
    // Tells the power curve from an exponential one, which would give 0.9^4 = 0.6561 here.
    QTest::newRow("four stabilities") << 10.0 << 40.0 << 0.78213212;
    // The stability is the one reached at the end of the row "3@0 3@3 3@11 3@40".
    QTest::newRow("long after a long interval") << 156.01160967 << 400.0 << 0.82384684;
}

void TestFsrs::retrievability()
{
    QFETCH(double, stability);
    QFETCH(double, days);
    QFETCH(double, expected);
    // Both arguments are doubles, so swapping them would still compile; stability comes first.
    const double recall = FsrsRetrievability(stability, days);
    // Tighter than for the states, but still above the 0.000000005 that rounding to eight decimals
    // can cost.
    QVERIFY2(qAbs(recall - expected) < 1e-8, QByteArray::number(recall, 'f', 8));
}

void TestFsrs::dueRule_data()
{
    QTest::addColumn<int>("answers");
    QTest::addColumn<bool>("guessTerm");
    QTest::addColumn<bool>("fitted");
    QTest::addColumn<double>("retention");
    for (const int answers : {0, 2, 3, 4, 5}) {
        for (const bool guessTerm : {true, false}) {
            for (const bool fitted : {false, true}) {
                for (const double retention : {0.7, 0.9, 0.97}) {
                    const QByteArray name = QByteArray::number(answers) + " answers, guess term "
                                            + (guessTerm ? "on" : "off") + (fitted ? ", fitted with it" : "") + ", R* "
                                            + QByteArray::number(retention);
                    QTest::newRow(name.constData()) << answers << guessTerm << fitted << retention;
                }
            }
        }
    }
}

void TestFsrs::dueRule()
{
    QFETCH(int, answers);
    QFETCH(bool, guessTerm);
    QFETCH(bool, fitted);
    QFETCH(double, retention);

    TScheduleRule rule;
    rule.GuessTerm = guessTerm;
    rule.Parameters.FittedWithGuess = fitted;
    rule.DesiredRetention = retention;
    const TFsrs fsrs(rule);

    // The forgetting curve R(t) = (1 + F t / S) ^ -w20, F = 0.9 ^ (-1 / w20) - 1, solved for the
    // day R falls to r: t = S (r ^ (-1 / w20) - 1) / F. Parameters fitted without the guess term
    // (the defaults) read a right click as recall, so r is the first-click success of a learner
    // who recalls with R*: R* + (1 - R*) / k.
    const double w20 = 0.1542;
    const double factor = std::pow(0.9, -1 / w20) - 1;
    const double due = guessTerm && !fitted && answers >= 2 ? retention + (1 - retention) / answers : retention;
    QVERIFY2(std::abs(fsrs.DueRecall(answers) - due) < 1e-12, QByteArray::number(fsrs.DueRecall(answers), 'f', 12));
    // FSRS-6 rounds to the nearest day; where R is true recall (the guess term on, parameters
    // fitted with it, the answers known) the interval is the last day at or above the target (one
    // that falls on a day to within the curve's rounding counts as that day).
    const bool guessAware = guessTerm && fitted && answers >= 2;
    QCOMPARE(fsrs.TrueRecallDays(answers), guessAware);
    for (const double stability : {0.5, 3.0, 17.3, 100.0, 1234.0}) {
        const double days = stability * (std::pow(due, -1 / w20) - 1) / factor;
        const double rounded = guessAware ? std::floor(days + 1e-6) : std::round(days);
        const auto whole = static_cast<std::int32_t>(std::clamp(rounded, 1.0, 36500.0));
        QVERIFY2(fsrs.Interval(stability, answers) == whole, "stability " + QByteArray::number(stability) + ": "
                                                                 + QByteArray::number(fsrs.Interval(stability, answers))
                                                                 + " days, not " + QByteArray::number(whole));
        QVERIFY(std::abs(fsrs.Retrievability(stability, days) - due) < 1e-7);
    }
}

void TestFsrs::predictedSuccess()
{
    // Worked by hand: two answers at 0.9 fall due when R is 0.95, 100 days of stability later
    // 40.26 days; five answers at 0.92, 73.17 days.
    const TFsrs fsrs;
    QCOMPARE(fsrs.Interval(100, 2), 40);
    QCOMPARE(fsrs.Interval(100, 5), 73);
    QCOMPARE(fsrs.Interval(100, 0), 100);
    // A learner who recalls with R clicks right with R, and guesses one time in k otherwise.
    QCOMPARE(PredictedSuccess(0.9, 2), 0.95);
    QCOMPARE(PredictedSuccess(0.6, 4), 0.7);
    QCOMPARE(PredictedSuccess(0.6, 0), 0.6);
    QCOMPARE(PredictedSuccess(0.6, 1), 0.6);
    QCOMPARE(PredictedSuccess(0.0, 5), 0.2);
}

// Runs without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(TestFsrs)
#include "tst_fsrs.moc"
