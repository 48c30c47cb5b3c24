// SPDX-License-Identifier: GPL-3.0-or-later
// The fit of FSRS-6's parameters to a learner's reviews: against fsrs-rs on the same log, on
// histories it cannot learn from, stopped, and against a learner whose memory is known.
#include "history/FsrsFit.h"
#include "support/SimulatedLearner.h"

#include <QFile>
#include <QTest>

#include <cmath>
#include <map>
#include <thread>

using namespace quenlark;

namespace {

/// tests/history/fixtures/review-log.txt: one question a line, its reviews as day:rating.
TReviewLog ReadLog(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    TReviewLog log;
    while (!file.atEnd()) {
        TQuestionReviews &question = log.emplace_back();
        question.Key = std::to_string(log.size());
        for (const QByteArray &review : file.readLine().simplified().split(' ')) {
            const QList<QByteArray> fields = review.split(':');
            question.Reviews.push_back({fields[0].toLongLong(), static_cast<TFsrsRating>(fields[1].toInt()), 0});
        }
    }
    return log;
}

/// fsrs-rs-fit.txt: "parameters w0 … w20", "fitted logloss rmse", "defaults logloss rmse".
std::map<QByteArray, QList<double>> ReadReference(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    std::map<QByteArray, QList<double>> lines;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().simplified();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        QList<QByteArray> fields = line.split(' ');
        QList<double> &values = lines[fields.takeFirst()];
        for (const QByteArray &field : fields)
            values.push_back(field.toDouble());
    }
    return lines;
}

bool Finite(const TFsrsWeights &weights)
{
    return std::all_of(weights.begin(), weights.end(), [](double w) { return std::isfinite(w); });
}

bool WithinClamps(const TFsrsWeights &weights)
{
    TFsrsWeights clamped = weights;
    ClampWeights(clamped);
    return clamped == weights;
}

/// A log of `questions` questions each reviewed on the days given, all with `rating`.
TReviewLog Uniform(int questions, const std::vector<std::int64_t> &days, TFsrsRating rating, int answers = 4)
{
    TReviewLog log;
    for (int q = 0; q < questions; ++q) {
        TQuestionReviews &question = log.emplace_back();
        question.Key = std::to_string(q);
        for (const std::int64_t day : days)
            question.Reviews.push_back({day + q % 7, rating, answers});
    }
    return log;
}

test::TLearnerSetup Learner(std::uint64_t seed)
{
    test::TLearnerSetup setup;
    setup.Answers = 0;
    setup.Questions = 2000;
    setup.Days = 365;
    setup.Seed = seed;
    return setup;
}

} // namespace

Q_DECLARE_METATYPE(TReviewLog)
Q_DECLARE_METATYPE(TFitOutcome)

class TestFsrsFit final : public QObject
{
    Q_OBJECT

private slots:
    void agreesWithFsrsRs();
    void historiesItCannotLearnFrom_data();
    void historiesItCannotLearnFrom();
    void stopsWhenAsked();
    void refitsWhenGrownByAFifth_data();
    void refitsWhenGrownByAFifth();
    void guessAwareFitMeetsTheTarget_data();
    void guessAwareFitMeetsTheTarget();
};

void TestFsrsFit::agreesWithFsrsRs()
{
    // The log and fsrs-rs's fit of it come from tools/fsrs/fit-reference.mjs (see the fixtures'
    // README). fsrs-rs's evaluate, as the npm package calls it, first passes the reviews through
    // its outlier filter, which moves every question's second review ahead of the others and so
    // gives them other recency weights than the time order the fit weighs by: our figures for
    // its parameters are its own within that (0.1 % on this log), never closer.
    const TReviewLog log = ReadLog(QStringLiteral(QUENLARK_FIXTURES "/review-log.txt"));
    auto reference = ReadReference(QStringLiteral(QUENLARK_FIXTURES "/fsrs-rs-fit.txt"));
    QCOMPARE(reference["parameters"].size(), 21);
    TFsrsWeights theirs {};
    std::copy(reference["parameters"].begin(), reference["parameters"].end(), theirs.begin());
    const TPredictionMetrics theirFit = EvaluateFsrs(theirs, log, false, INT64_MIN, true);
    QVERIFY2(std::abs(theirFit.LogLoss - reference["fitted"][0]) < 0.002 * reference["fitted"][0],
             qPrintable(QString::number(theirFit.LogLoss)));
    QVERIFY2(std::abs(theirFit.RmseBins - reference["fitted"][1]) < 0.002,
             qPrintable(QString::number(theirFit.RmseBins)));

    // The fit, batched as fsrs-rs batches reviews without cards' ids (as the npm package does)
    // and by whole questions. fsrs-rs shuffles its batches with its own generator and computes
    // in 32 bits, so the path through the parameters differs: over five epochs the log loss of
    // our fit of this log moved by 0.2 % with the shuffle's seed alone (four seeds, either
    // batching), 0.9 % on a log a quarter its size, and the parameters within the flat bottom of
    // the loss. So: the log loss within 1 % of fsrs-rs's;
    // the initial stabilities, from a search without randomness, to 0.1 %; the others, batched
    // as fsrs-rs did, within a quarter of fsrs-rs's spread of that parameter over learners.
    constexpr std::array<double, 21> spread {6.43, 9.66, 17.58, 27.85, 0.57, 0.28, 0.6,  0.12, 0.39, 0.18, 0.33,
                                             0.3,  0.09, 0.16,  0.57,  0.25, 1.03, 0.31, 0.32, 0.14, 0.27};
    for (const TFitBatches batches : {TFitBatches::ByLength, TFitBatches::ByQuestion}) {
        TFitOptions options;
        options.GuessTerm = false;
        options.Batches = batches;
        const TFitResult ours = FitFsrs(log, options);
        QCOMPARE(ours.Outcome, TFitOutcome::Fitted);
        const TPredictionMetrics ourFit = EvaluateFsrs(ours.Weights, log, false, INT64_MIN, true);
        QVERIFY2(std::abs(ourFit.LogLoss - theirFit.LogLoss) <= 0.01 * theirFit.LogLoss,
                 qPrintable(QStringLiteral("%1 against %2").arg(ourFit.LogLoss).arg(theirFit.LogLoss)));
        for (std::size_t i = 0; i < 4; ++i)
            QVERIFY2(std::abs(ours.Weights[i] - theirs[i]) <= 0.001 * theirs[i],
                     qPrintable(QStringLiteral("w%1").arg(i)));
        if (batches != TFitBatches::ByLength)
            continue;
        for (std::size_t i = 4; i < 21; ++i)
            QVERIFY2(std::abs(ours.Weights[i] - theirs[i]) <= spread[i] / 4,
                     qPrintable(QStringLiteral("w%1: %2 against %3").arg(i).arg(ours.Weights[i]).arg(theirs[i])));
    }
}

void TestFsrsFit::historiesItCannotLearnFrom_data()
{
    QTest::addColumn<TReviewLog>("log");
    QTest::addColumn<TFitOutcome>("outcome");
    const std::vector<std::int64_t> spaced {0, 2, 6, 15, 40};
    QTest::newRow("too few reviews") << Uniform(79, spaced, TFsrsRating::Good) << TFitOutcome::TooFew;
    QTest::newRow("all right") << Uniform(200, spaced, TFsrsRating::Good) << TFitOutcome::Fitted;
    QTest::newRow("all wrong") << Uniform(200, spaced, TFsrsRating::Again) << TFitOutcome::Fitted;
    QTest::newRow("all wrong, two answers") << Uniform(200, spaced, TFsrsRating::Again, 2) << TFitOutcome::Fitted;
    // A question counts once a day: one day gives each question one review, nothing to predict.
    QTest::newRow("one day") << Uniform(600, {0}, TFsrsRating::Good) << TFitOutcome::TooFew;
    QTest::newRow("two meetings each") << Uniform(300, {0, 3}, TFsrsRating::Good) << TFitOutcome::InitialOnly;
}

void TestFsrsFit::historiesItCannotLearnFrom()
{
    QFETCH(TReviewLog, log);
    QFETCH(TFitOutcome, outcome);
    for (const bool guessTerm : {false, true}) {
        TFitOptions options;
        options.GuessTerm = guessTerm;
        const TFitResult result = FitFsrs(log, options);
        QCOMPARE(result.Outcome, outcome);
        QCOMPARE(result.Reviews, CountReviews(log));
        QVERIFY(Finite(result.Weights));
        QVERIFY(WithinClamps(result.Weights));
        QVERIFY(std::isfinite(result.LogLoss));
        if (outcome == TFitOutcome::TooFew)
            QCOMPARE(result.Weights, DefaultFsrsWeights());
        else
            QVERIFY(result.Weights != DefaultFsrsWeights());
    }
}

void TestFsrsFit::stopsWhenAsked()
{
    const TReviewLog log = ReadLog(QStringLiteral(QUENLARK_FIXTURES "/review-log.txt"));
    std::stop_source stop;
    stop.request_stop();
    const TFitResult stopped = FitFsrs(log, {}, stop.get_token());
    QCOMPARE(stopped.Outcome, TFitOutcome::Stopped);
    QCOMPARE(stopped.Weights, DefaultFsrsWeights());

    // Asked from another thread while it runs: it ends between two batches.
    std::stop_source later;
    std::jthread asker([&] { later.request_stop(); });
    const TFitResult result = FitFsrs(log, {}, later.get_token());
    asker.join();
    QVERIFY(result.Outcome == TFitOutcome::Stopped || result.Outcome == TFitOutcome::Fitted);
    QVERIFY(Finite(result.Weights));
}

void TestFsrsFit::refitsWhenGrownByAFifth_data()
{
    QTest::addColumn<int>("reviews");
    QTest::addColumn<int>("lastFit");
    QTest::addColumn<bool>("wanted");
    QTest::newRow("399, never fitted") << 399 << -1 << false;
    QTest::newRow("400, never fitted") << 400 << -1 << true;
    QTest::newRow("479 after 400") << 479 << 400 << false;
    QTest::newRow("480 after 400") << 480 << 400 << true;
    QTest::newRow("fewer than fitted on") << 500 << 1000 << false;
}

void TestFsrsFit::refitsWhenGrownByAFifth()
{
    QFETCH(int, reviews);
    QFETCH(int, lastFit);
    QFETCH(bool, wanted);
    const std::optional<std::size_t> last =
        lastFit < 0 ? std::nullopt : std::optional<std::size_t>(static_cast<std::size_t>(lastFit));
    QCOMPARE(FitWanted(static_cast<std::size_t>(reviews), last), wanted);
}

void TestFsrsFit::guessAwareFitMeetsTheTarget_data()
{
    // Each row: the seed of the year fitted on and of the year scheduled with the fit. Over the
    // sixteen pairs 7/8 to 37/38 true recall at review came to 89.6 % to 90.9 %.
    QTest::addColumn<int>("fittedOn");
    QTest::addColumn<int>("scheduled");
    for (const int seed : {7, 9, 11, 13, 15, 17}) {
        const QByteArray name = "seeds " + QByteArray::number(seed) + ", " + QByteArray::number(seed + 1);
        QTest::newRow(name.constData()) << seed << seed + 1;
    }
}

void TestFsrsFit::guessAwareFitMeetsTheTarget()
{
    QFETCH(int, fittedOn);
    QFETCH(int, scheduled);
    // A year scheduled with the defaults, 2 to 5 answers a question; then the fit, and a new
    // year of new questions scheduled with what it found.
    test::TLearnerSetup first = Learner(static_cast<std::uint64_t>(fittedOn));
    const test::TLearnerOutcome before = test::SimulateLearner(first);
    const TReviewLog log = test::ReviewLogOf(before);

    const TFitResult fitted = FitFsrs(log, TFitOptions {});
    QCOMPARE(fitted.Outcome, TFitOutcome::Fitted);
    test::TLearnerSetup second = Learner(static_cast<std::uint64_t>(scheduled));
    second.Rule.Parameters = {fitted.Weights, true};
    const test::TLearnerOutcome after = test::SimulateLearner(second);
    const TPredictionMetrics calibration = EvaluateFsrs(fitted.Weights, test::ReviewLogOf(after), true);

    // Fitted to the answers alone and scheduled as plain FSRS-6, the trainer calibrates to the
    // guesses too.
    TFitOptions plain;
    plain.GuessTerm = false;
    const TFitResult blind = FitFsrs(log, plain);
    test::TLearnerSetup third = Learner(static_cast<std::uint64_t>(scheduled));
    third.Rule.Parameters = {blind.Weights, false};
    third.Rule.GuessTerm = false;
    const test::TLearnerOutcome shortfall = test::SimulateLearner(third);
    qInfo("true recall at review %.4f with the guess-aware fit (RMSE bins %.4f), %.4f fitted without "
          "the guess term",
          after.TrueRecall, calibration.RmseBins, shortfall.TrueRecall);

    // The predicted chance of a right first click is calibrated on reviews the fit never saw.
    QVERIFY2(calibration.RmseBins < 0.03, qPrintable(QString::number(calibration.RmseBins)));
    // True recall at review within 1.5 points of the desired 0.9, and of what the same schedule
    // reaches with a learner who never guesses, scheduled by their true parameters (a lapse whose
    // stability is under a day still comes a day later, below the target: 89.3 %).
    test::TLearnerSetup known = Learner(static_cast<std::uint64_t>(scheduled));
    known.Guessing = false;
    known.Rule.Parameters.FittedWithGuess = true;
    const double ceiling = test::SimulateLearner(known).TrueRecall;
    qInfo("never guessing, true parameters: %.4f", ceiling);
    QVERIFY2(std::abs(after.TrueRecall - ceiling) <= 0.015,
             qPrintable(QStringLiteral("%1 against %2").arg(after.TrueRecall).arg(ceiling)));
    QVERIFY2(std::abs(after.TrueRecall - 0.9) <= 0.015, qPrintable(QString::number(after.TrueRecall)));
    QVERIFY2(shortfall.TrueRecall < after.TrueRecall - 0.02, qPrintable(QString::number(shortfall.TrueRecall)));
}

QTEST_GUILESS_MAIN(TestFsrsFit)
#include "tst_fsrsfit.moc"
