// SPDX-License-Identifier: GPL-3.0-or-later
// The count of what is due made again at local midnight, with the window open over a history of
// 1,000,000 answers (bench/LargeHistory.h): the longest the window's event loop is held while it
// runs, against the same window idle, side by side in one run.
//
//   midnight_bench [--runs N]
//
// The window's clock is a settable one: each run moves it past the next local midnight and fires
// the window's midnight timer, then watches the event loop (a zero timer, which runs whenever the
// loop is free) until the menu shows the new count. The same watch over an idle window of the
// same length is the baseline. The platform is whatever QT_QPA_PLATFORM says (tools/bench sets
// offscreen).

#include "LargeHistory.h"
#include "PaintWatch.h"
#include "support/SettableClock.h"
#include "ui/ApplicationSetup.h"
#include "ui/Unit1.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

namespace {

/// Runs the event loop until done() holds, watching it: the longest time between two turns of
/// the loop, in milliseconds, and how long it ran.
std::pair<double, double> LongestStall(const std::function<bool()> &done, double atLeastMs = 0)
{
    QElapsedTimer clock;
    clock.start();
    double last = 0;
    double longest = 0;
    QEventLoop loop;
    QTimer turn;
    turn.setInterval(0);
    QObject::connect(&turn, &QTimer::timeout, [&] {
        const double now = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        longest = std::max(longest, now - last);
        last = now;
        if (now >= atLeastMs && done())
            loop.quit();
    });
    turn.start();
    loop.exec();
    return {longest, last};
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    int runs = 15;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
    }
    bench::LargeHistory();
    // The large history, and settings of its own: no file of the user's is read.
    const std::string config = bench::HistoryFolder() + "/config";
    std::filesystem::create_directories(config);
    std::ofstream(config + "/qk.ini", std::ios::binary) << "false\r\n200\r\n";
    ::setenv("XDG_DATA_HOME", bench::LargeDataFolder().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);

    int appArgc = 1;
    QApplication app(appArgc, argv);
    quenlark::SetUpApplication(app);
    quenlark::test::SettableClock clock;
    quenlark::TForm1 form1(clock);
    form1.show();
    auto *review = form1.findChild<QAction *>(QStringLiteral("actionReviewDue"));
    auto *midnight = form1.findChild<QTimer *>(QStringLiteral("MidnightTimer"));
    const auto counted = [&] { return review->text().contains(QLatin1Char('(')); };
    const double start = bench::Now();
    LongestStall(counted);
    const double firstCount = bench::Now() - start;
    const QString shown = review->text();

    std::vector<double> idle, recount, recountTime;
    for (int run = 0; run < runs; ++run) {
        // Midnight: the menu's text is put aside, and comes back when the count is in.
        clock.Set(clock.NextLocalMidnight(clock.Now()) + 1);
        review->setText(QString());
        midnight->start(0);
        const auto [held, took] = LongestStall(counted);
        recount.push_back(held);
        recountTime.push_back(took);
        idle.push_back(LongestStall([] { return true; }, took).first);
        if (review->text() != shown) {
            std::fprintf(stderr, "midnight_bench: the count changed at midnight\n");
            return 2;
        }
    }
    std::printf("First count after start-up (1,000,000 answers): %.1f ms, %s\n", firstCount,
                shown.toUtf8().constData());
    std::printf("Midnight recount: the event loop held at most %.2f ms (median over %d runs; the worst %.2f ms), "
                "the count in %.1f ms\n",
                Median(recount), runs, *std::max_element(recount.begin(), recount.end()), Median(recountTime));
    std::printf("Idle window, the same time: held at most %.2f ms (median; the worst %.2f ms)\n", Median(idle),
                *std::max_element(idle.begin(), idle.end()));
    return 0;
}
