// SPDX-License-Identifier: GPL-3.0-or-later
// The fit of the memory model on a thread of the window's, and the statistics window's group that
// shows how well it predicts the learner.
#include "history/History.h"
#include "support/SettableClock.h"
#include "support/SimulatedLearner.h"
#include "ui/ParameterFitter.h"
#include "ui/PredictionQualityPanel.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <map>

using namespace quenlark;

namespace {

/// A history holding a simulated learner's year: one lesson a day at noon UTC with that day's
/// first-of-the-day answers.
std::string WriteHistory(const QTemporaryDir &dir, std::int32_t questions, std::int32_t days)
{
    test::TLearnerSetup setup;
    setup.Questions = questions;
    setup.Days = days;
    setup.Answers = 0;
    const test::TLearnerOutcome outcome = test::SimulateLearner(setup);
    std::map<std::int64_t, THistorySession> byDay;
    for (std::size_t q = 0; q < outcome.Log.size(); ++q) {
        for (const test::TSimulatedReview &review : outcome.Log[q]) {
            THistorySession &session = byDay[review.Day];
            session.LessonPath = "/lessons/a.qk";
            session.LessonSha256 = std::string(64, 'a');
            session.StartedAt = session.EndedAt = UtcTimestamp(1'800'000'000 + review.Day * 86400);
            const bool right = review.Rating == TFsrsRating::Good;
            session.Answers.push_back(
                {static_cast<std::int32_t>(q), "q", right ? 0 : 1, true, "key" + std::to_string(q), review.Answers});
        }
    }
    const std::string path = QFile::encodeName(dir.filePath("history.sqlite")).toStdString();
    const test::SettableClock clock;
    THistory history(clock, path);
    for (auto &[day, session] : byDay)
        history.Record(session);
    history.ReportFailure();
    return path;
}

QString Text(const QWidget &panel, const char *name)
{
    const auto *label = panel.findChild<QLabel *>(QString::fromLatin1(name));
    return label != nullptr ? label->text() : QString();
}

} // namespace

class TestPredictionQuality final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void panelSaysWhatItKnows();
    void fitsOnceAndKeeps();
    void reviewLogStopsWhenAsked();
    void abandonedWhenTheWindowCloses();
};

void TestPredictionQuality::initTestCase()
{
    // The days of the history are UTC days.
    qputenv("TZ", "UTC");
}

void TestPredictionQuality::panelSaysWhatItKnows()
{
    // Nothing known yet: being computed.
    const TPredictionQualityPanel pending(std::nullopt);
    QCOMPARE(pending.objectName(), QStringLiteral("PredictionQuality"));
    QVERIFY(pending.findChild<QLabel *>(QStringLiteral("PredictionPending")));

    // Too few reviews: the defaults' figures and how many more a fit needs.
    TReviewLog small;
    for (int q = 0; q < 50; ++q)
        small.push_back({std::to_string(q),
                         {{0, TFsrsRating::Good, 4}, {3, q % 5 == 0 ? TFsrsRating::Again : TFsrsRating::Good, 4}}});
    const TPredictionQuality few = AssessPredictions(small, std::nullopt, TScheduleRule {});
    QCOMPARE(few.NeededForFit, std::size_t {300});
    QCOMPARE(few.Defaults.Predictions, std::size_t {50});
    QCOMPARE(few.DueReviews, std::size_t {50});
    // 40 right of 50 with four answers: (0.8 - 0.25) / 0.75.
    QCOMPARE(few.TrueRetention, (0.8 - 0.25) / 0.75);
    const TPredictionQualityPanel defaults(few);
    QVERIFY2(Text(defaults, "PredictionDefaults").contains(QString::number(few.Defaults.LogLoss, 'f', 4)),
             qPrintable(Text(defaults, "PredictionDefaults")));
    QVERIFY(Text(defaults, "PredictionFitted").contains(QStringLiteral("ещё 300")));
    QVERIFY(Text(defaults, "PredictionRetention").contains(QStringLiteral("73.3 %")));
    QVERIFY(!defaults.findChild<QLabel *>(QStringLiteral("PredictionFittedAt")));

    // Fitted: both on the held-out answers, and when.
    TFittedParameters fit;
    fit.Reviews = 1200;
    fit.FittedAt = 1'800'000'000;
    fit.HeldOut = {240, 0.41, 0.07, 0.33, 0.02};
    const TPredictionQualityPanel fitted(AssessPredictions(small, fit, TScheduleRule {}));
    QVERIFY(Text(fitted, "PredictionDefaults").contains(QStringLiteral("0.4100")));
    QVERIFY(Text(fitted, "PredictionFitted").contains(QStringLiteral("0.3300")));
    QVERIFY(Text(fitted, "PredictionFitted").contains(QStringLiteral("240")));
    QVERIFY(Text(fitted, "PredictionFittedAt").contains(QStringLiteral("15.01.2027")));
}

void TestPredictionQuality::fitsOnceAndKeeps()
{
    QTemporaryDir dir;
    const std::string path = WriteHistory(dir, 300, 120);
    QObject receiver;
    std::vector<std::shared_ptr<TFitReport>> reports;
    test::SettableClock clock(1'800'000'000);
    TParameterFitter fitter(receiver, clock,
                            [&](const std::shared_ptr<TFitReport> &report, const std::exception_ptr &failure) {
                                QVERIFY(!failure);
                                reports.push_back(report);
                            });
    fitter.Start(path, {});
    QTRY_COMPARE_WITH_TIMEOUT(reports.size(), std::size_t {1}, 60000);
    QVERIFY(reports[0]->Refitted);
    QVERIFY(reports[0]->Fit);
    QVERIFY(reports[0]->Fit->Parameters.FittedWithGuess);
    QVERIFY(reports[0]->Fit->HeldOut.Predictions > 0);
    QVERIFY(reports[0]->Quality.Reviews >= kMinFitReviews);
    QCOMPARE(reports[0]->Quality.NeededForFit, std::size_t {0});
    QVERIFY(THistory(clock, path).LatestFit()->Parameters == reports[0]->Fit->Parameters);

    // The history has not grown: the fit kept is used, none made.
    clock.Set(1'800'086'400);
    fitter.Start(path, {});
    QTRY_COMPARE_WITH_TIMEOUT(reports.size(), std::size_t {2}, 60000);
    QVERIFY(!reports[1]->Refitted);
    QVERIFY(reports[1]->Fit->Parameters == reports[0]->Fit->Parameters);
    QCOMPARE(reports[1]->Fit->FittedAt, 1'800'000'000);
}

void TestPredictionQuality::reviewLogStopsWhenAsked()
{
    // The fit's reading of the review log ends when its window goes, and is no failure.
    QTemporaryDir dir;
    const std::string path = WriteHistory(dir, 300, 120);
    const test::SettableClock clock(1'800'000'000);
    THistory history(clock, path);
    std::stop_source stop;
    stop.request_stop();
    QVERIFY(history.ReviewLog(stop.get_token()).empty());
    QVERIFY(!history.PendingFailure());
    QVERIFY(!history.ReviewLog().empty());
}

void TestPredictionQuality::abandonedWhenTheWindowCloses()
{
    // A history whose fit takes long; the window closes as soon as it started it. (No real time is
    // waited for: how far the fit got when the window went depends on the machine's speed.)
    QTemporaryDir dir;
    const std::string path = WriteHistory(dir, 3000, 365);
    const test::SettableClock clock;
    QObject receiver;
    bool handedOn = false;
    std::weak_ptr<const void> run;
    {
        TParameterFitter fitter(
            receiver, clock, [&](const std::shared_ptr<TFitReport> &, const std::exception_ptr &) { handedOn = true; });
        run = fitter.Start(path, {});
    }
    // The thread ends at the next batch, well before the fit would, and hands nothing on; the
    // fit it stopped is not kept.
    QTRY_VERIFY_WITH_TIMEOUT(run.expired(), 2000);
    QCoreApplication::processEvents();
    QVERIFY(!handedOn);
    QVERIFY(!THistory(clock, path).LatestFit());
}

QTEST_MAIN(TestPredictionQuality)
#include "tst_predictionquality.moc"
