// SPDX-License-Identifier: GPL-3.0-or-later
// The schedule against a learner whose memory is known: what they truly recall when a question
// falls due, with and without the guess term.
#include "support/SimulatedLearner.h"

#include <QTest>

#include <cmath>

using namespace quenlark;
using quenlark::test::SimulateLearner;
using quenlark::test::TLearnerOutcome;
using quenlark::test::TLearnerSetup;

class TestSimulatedLearner final : public QObject
{
    Q_OBJECT

private slots:
    void trueRecallAtReview_data();
    void trueRecallAtReview();
    void unknownAnswersArePlainFsrs();
    void trueRecallDaysMeetTheTarget_data();
    void trueRecallDaysMeetTheTarget();
    void logIsTheTrainersView();
};

namespace {

TLearnerOutcome Run(std::int32_t answers, double retention, bool guessTerm, bool guessing = true)
{
    TLearnerSetup setup;
    setup.Answers = answers;
    setup.Rule.DesiredRetention = retention;
    setup.Rule.GuessTerm = guessTerm;
    setup.Guessing = guessing;
    return SimulateLearner(setup);
}

} // namespace

void TestSimulatedLearner::trueRecallAtReview_data()
{
    QTest::addColumn<int>("answers");
    QTest::addColumn<double>("retention");
    // What plain FSRS-6 leaves the learner at, from the simulation that found the shortfall
    // (3,000 questions, a year, true memory FSRS-6 with the defaults); -1 where none was given.
    QTest::addColumn<double>("plainCited");
    // How far the guess-aware rule with the default parameters may leave true recall from R*.
    // The default parameters were fitted to passes that were recall; here a forgotten question's
    // lucky click still moves their memory state, so they overshoot a low R* with few answers
    // and fall short of a high one (seed 1 gives 88.8 % to 87.8 % at 0.9, 82.9 % and 80.5 % at
    // 0.8, 94.9 % and 94.2 % at 0.97). A fit with the guess term is what brings it closer.
    QTest::addColumn<double>("tolerance");

    QTest::newRow("2 answers, 0.9") << 2 << 0.9 << 0.821 << 0.025;
    QTest::newRow("3 answers, 0.9") << 3 << 0.9 << -1.0 << 0.025;
    QTest::newRow("4 answers, 0.9") << 4 << 0.9 << -1.0 << 0.025;
    QTest::newRow("5 answers, 0.9") << 5 << 0.9 << 0.860 << 0.025;
    QTest::newRow("2 answers, 0.8") << 2 << 0.8 << -1.0 << 0.035;
    QTest::newRow("5 answers, 0.8") << 5 << 0.8 << -1.0 << 0.01;
    QTest::newRow("2 answers, 0.97") << 2 << 0.97 << -1.0 << 0.025;
    QTest::newRow("5 answers, 0.97") << 5 << 0.97 << -1.0 << 0.035;
}

void TestSimulatedLearner::trueRecallAtReview()
{
    QFETCH(int, answers);
    QFETCH(double, retention);
    QFETCH(double, plainCited);
    QFETCH(double, tolerance);

    const TLearnerOutcome aware = Run(answers, retention, true);
    const TLearnerOutcome plain = Run(answers, retention, false);
    // The best the default parameters' schedule does when no right click is a guess: whole-day
    // intervals of at least a day leave a question that was just forgotten reviewed late.
    const TLearnerOutcome honest = Run(answers, retention, false, false);
    qInfo("%d answers, R* %.2f: true recall at review %.4f guess-aware (%lld reviews), %.4f plain FSRS-6 "
          "(%lld reviews, %.4f right at the first click), %.4f without guessing",
          answers, retention, aware.TrueRecall, static_cast<long long>(aware.Reviews), plain.TrueRecall,
          static_cast<long long>(plain.Reviews), plain.FirstTry, honest.TrueRecall);

    // Plain FSRS-6 counts lucky guesses as recall and waits too long: the learner recalls less
    // than asked, by more the fewer the answers; the first-click share overstates it.
    QVERIFY2(plain.TrueRecall < retention - 0.02, "plain FSRS-6 reaches the desired retention");
    QVERIFY(plain.FirstTry > plain.TrueRecall);
    if (plainCited > 0)
        QVERIFY2(std::abs(plain.TrueRecall - plainCited) < 0.01, "the shortfall is not the one found before");
    // The guess-aware rule brings true recall back: above plain FSRS-6's, nearer R*, within the
    // row's tolerance of it; at 0.9 within 1.5 points of what the same schedule reaches with a
    // learner who never guesses (87.6 %).
    QVERIFY2(aware.TrueRecall > plain.TrueRecall + 0.005, "the guess-aware rule does not beat plain FSRS-6");
    QVERIFY(std::abs(aware.TrueRecall - retention) < std::abs(plain.TrueRecall - retention));
    QVERIFY2(std::abs(aware.TrueRecall - retention) < tolerance, "true recall far from the desired retention");
    if (retention == 0.9)
        QVERIFY2(std::abs(aware.TrueRecall - honest.TrueRecall) < 0.015, "the guess-aware rule misses the mark");
    // For more reviews.
    QVERIFY(aware.Reviews > plain.Reviews);
}

void TestSimulatedLearner::unknownAnswersArePlainFsrs()
{
    // Answers whose number is not known are scheduled by plain FSRS-6: the same seed gives the
    // same year as with the guess term off.
    TLearnerSetup setup;
    setup.Answers = 0;
    setup.AnswersKnown = false;
    const TLearnerOutcome unknown = SimulateLearner(setup);
    setup.Rule.GuessTerm = false;
    const TLearnerOutcome plain = SimulateLearner(setup);
    QCOMPARE(unknown.Reviews, plain.Reviews);
    QCOMPARE(unknown.TrueRecall, plain.TrueRecall);
    // Parameters fitted with the guess term aim recall itself at R*, as plain FSRS-6 does, but on
    // the last whole day at or above it: with the default weights so marked, the same memory
    // reviewed a little sooner, never later.
    setup.Rule.GuessTerm = true;
    setup.AnswersKnown = true;
    setup.Rule.Parameters.FittedWithGuess = true;
    const TLearnerOutcome fitted = SimulateLearner(setup);
    setup.Rule.GuessTerm = false;
    const TLearnerOutcome fittedPlain = SimulateLearner(setup);
    QCOMPARE(TFsrs(TScheduleRule {.Parameters = {DefaultFsrsWeights(), true}}).DueRecall(4), 0.9);
    QVERIFY(fitted.Reviews > fittedPlain.Reviews);
    QVERIFY(fitted.TrueRecall > fittedPlain.TrueRecall);
}

void TestSimulatedLearner::trueRecallDaysMeetTheTarget_data()
{
    QTest::addColumn<double>("retention");
    QTest::addColumn<int>("seed");
    for (const double retention : {0.7, 0.8, 0.9, 0.97}) {
        for (const int seed : {1, 2}) {
            const QByteArray name = "R* " + QByteArray::number(retention) + ", seed " + QByteArray::number(seed);
            QTest::newRow(name.constData()) << retention << seed;
        }
    }
}

void TestSimulatedLearner::trueRecallDaysMeetTheTarget()
{
    QFETCH(double, retention);
    QFETCH(int, seed);
    // A learner who never guesses, scheduled by their true parameters: what the whole days alone
    // cost. A question comes at the earliest the day after its last review, so a lapse with a
    // stability under a day is reviewed below R* whatever the rule; FSRS-6 also rounds to the
    // nearest day and keeps a Good at least a day after a Hard, which puts many a short Good
    // past the day its recall reaches R* (87.5 % at 0.9). The days chosen by true recall (the
    // last whole day at or above R*, each grade its own) bring the mean to R*.
    TLearnerSetup setup;
    setup.Answers = 0;
    setup.Guessing = false;
    setup.Seed = static_cast<std::uint64_t>(seed);
    setup.Rule.DesiredRetention = retention;
    setup.Rule.Parameters.FittedWithGuess = true;
    const TLearnerOutcome byRecall = SimulateLearner(setup);
    setup.Rule.GuessTerm = false;
    const TLearnerOutcome fsrs = SimulateLearner(setup);
    qInfo("R* %.2f: true recall at review %.4f (%lld reviews) by true recall's days, %.4f (%lld) by FSRS-6's",
          retention, byRecall.TrueRecall, static_cast<long long>(byRecall.Reviews), fsrs.TrueRecall,
          static_cast<long long>(fsrs.Reviews));
    QVERIFY2(std::abs(byRecall.TrueRecall - retention) < 0.015, qPrintable(QString::number(byRecall.TrueRecall)));
    if (retention >= 0.9)
        QVERIFY2(fsrs.TrueRecall < retention - 0.02, qPrintable(QString::number(fsrs.TrueRecall)));
}

void TestSimulatedLearner::logIsTheTrainersView()
{
    TLearnerSetup setup;
    setup.Answers = 0;
    setup.Questions = 200;
    const TLearnerOutcome outcome = SimulateLearner(setup);
    const std::vector<TQuestionReviews> log = quenlark::test::ReviewLogOf(outcome);
    QCOMPARE(log.size(), std::size_t(200));
    std::int64_t reviews = 0;
    std::int64_t right = 0;
    std::int64_t recalled = 0;
    for (std::size_t q = 0; q < log.size(); ++q) {
        const std::vector<TLoggedReview> &reviewsOf = log[q].Reviews;
        QVERIFY(!reviewsOf.empty());
        for (std::size_t r = 0; r < reviewsOf.size(); ++r) {
            QVERIFY(reviewsOf[r].Answers >= 2 && reviewsOf[r].Answers <= 5);
            QCOMPARE(reviewsOf[r].Answers, reviewsOf.front().Answers);
            if (r > 0)
                QVERIFY(reviewsOf[r].Day > reviewsOf[r - 1].Day);
            right += reviewsOf[r].Rating == TFsrsRating::Good ? 1 : 0;
            recalled += outcome.Log[q][r].Recalled ? 1 : 0;
            // A question recalled is clicked right; one clicked wrong was not recalled.
            if (outcome.Log[q][r].Recalled)
                QCOMPARE(reviewsOf[r].Rating, TFsrsRating::Good);
        }
        reviews += static_cast<std::int64_t>(reviewsOf.size());
    }
    // Some right clicks are guesses.
    QVERIFY(right > recalled);
    QVERIFY(reviews > 1000);
}

QTEST_GUILESS_MAIN(TestSimulatedLearner)
#include "tst_simulatedlearner.moc"
