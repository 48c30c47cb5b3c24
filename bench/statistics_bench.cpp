// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics window over a history of 1,000,000 answers in 10,000 sessions of 200 lessons
// (bench/LargeHistory.h) against an empty history, side by side in one run: the time from the
// Статистика command to the window painted, and to it filled in (the forecast, the due counts
// and the hardest questions shown once the schedule is counted), with no lesson open and with
// the first lesson open; each clicked at once after the main window's first paint, while the
// count of what is due runs, and again once it has ended.
//
//   statistics_bench [--runs N]
//
// Each run starts the children in turn, so that the sides share the machine's state; the figures
// are medians over the runs. The platform is whatever QT_QPA_PLATFORM says (tools/bench sets
// offscreen).

#include "LargeHistory.h"
#include "PaintWatch.h"
#include "ui/ApplicationSetup.h"
#include "ui/Unit1.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

/// Opens the lesson (none when "-"), then clicks Статистика at the first paint of the main window
/// (at once) or once the review command names a count or a second has passed (counted), and
/// prints the milliseconds to the statistics window's first paint and to its first paint filled in.
int RunStatistics(int argc, char *argv[], const char *lesson, bool atOnce, bool large)
{
    QApplication app(argc, argv);
    quenlark::SetUpApplication(app);
    quenlark::TForm1 form1;
    const bool withLesson = std::strcmp(lesson, "-") != 0;
    if (withLesson)
        form1.openFileNameAtStartUp(lesson);
    auto *review = form1.findChild<QAction *>(QStringLiteral("actionReviewDue"));
    auto *statistics = form1.findChild<QAction *>(QStringLiteral("actionStatistics"));
    double start = 0;
    double painted = 0;
    bool done = false;
    bool mainPainted = false;
    // The paints, seen from the application's event filter.
    struct TWatch final : public QObject
    {
        std::function<void(QObject *)> Painted;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                Painted(watched);
            return false;
        }
    } watch;
    const auto trigger = [&] {
        start = bench::Now();
        statistics->trigger();
    };
    watch.Painted = [&](QObject *watched) {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget == nullptr)
            return;
        QWidget *window = widget->window();
        if (window == &form1) {
            if (!mainPainted && atOnce && (!withLesson || form1.lessonState().QuestionCount > 0)) {
                mainPainted = true;
                QTimer::singleShot(0, trigger);
            }
            return;
        }
        if (window->objectName() != QLatin1String("StatisticsDialog") || start == 0 || done)
            return;
        const double now = bench::Now();
        if (painted == 0)
            painted = now;
        if (window->findChild<QLabel *>(QStringLiteral("ScheduleCounting")) == nullptr) {
            std::printf("%.3f %.3f\n", painted - start, now - start);
            std::fflush(stdout);
            QTimer::singleShot(0, [] { QCoreApplication::quit(); });
            done = true;
        }
    };
    app.installEventFilter(&watch);
    form1.show();
    const double opened = bench::Now();
    QTimer poll;
    if (!atOnce) {
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // Every question of the large history is due: its count names them. The empty history's
            // count, which names none, is over long before a second has passed.
            const bool counted = review->text().contains(QLatin1Char('(')) || (!large && bench::Now() - opened > 1000);
            if ((withLesson && form1.lessonState().QuestionCount == 0) || !statistics->isEnabled() || !counted)
                return;
            poll.stop();
            trigger();
        });
        poll.start(20);
    }
    return app.exec();
}

struct Sample
{
    double painted = 0;
    double filled = 0;
};

Sample RunChild(const std::string &self, const std::string &lesson, bool atOnce, const std::string &data, bool large)
{
    int channel[2];
    if (pipe(channel) != 0)
        std::exit(2);
    const pid_t child = fork();
    if (child == 0) {
        dup2(channel[1], STDOUT_FILENO);
        close(channel[0]);
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        execl("/proc/self/exe", self.c_str(), "--child", lesson.c_str(), atOnce ? "now" : "counted",
              large ? "large" : nullptr, nullptr);
        _exit(127);
    }
    close(channel[1]);
    std::string out;
    char buffer[256];
    for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(got));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    Sample sample;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0
        || std::sscanf(out.c_str(), "%lf %lf", &sample.painted, &sample.filled) != 2) {
        std::fprintf(stderr, "statistics_bench: the run of %s %s failed: %s\n", lesson.c_str(),
                     atOnce ? "now" : "counted", out.c_str());
        std::exit(2);
    }
    return sample;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc >= 4 && std::strcmp(argv[1], "--child") == 0)
        return RunStatistics(1, argv, argv[2], std::strcmp(argv[3], "now") == 0, argc >= 5);
    int runs = 11;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
    }
    const std::string empty = bench::EmptyDataFolder();
    const std::string large = bench::StatisticsDataFolder();
    const std::string lesson = bench::LessonPath(0);

    struct TCase
    {
        const char *Name;
        std::string Lesson;
        bool AtOnce;
        std::vector<double> Painted[2];
        std::vector<double> Filled[2];
    };
    std::vector<TCase> cases {{"no lesson open, clicked at once", "-", true, {}, {}},
                              {"no lesson open, once counted", "-", false, {}, {}},
                              {"a lesson open, clicked at once", lesson, true, {}, {}},
                              {"a lesson open, once counted", lesson, false, {}, {}}};
    for (int run = 0; run < runs; ++run) {
        for (TCase &each : cases) {
            for (int side = 0; side < 2; ++side) {
                const Sample sample = RunChild(argv[0], each.Lesson, each.AtOnce, side == 0 ? empty : large, side == 1);
                each.Painted[side].push_back(sample.painted);
                each.Filled[side].push_back(sample.filled);
            }
        }
    }
    const char *platform = std::getenv("QT_QPA_PLATFORM");
    std::printf("Статистика to the statistics window painted and filled in, history of %d answers in %d sessions "
                "of %d lessons against an empty one, platform %s, median of %d runs\n",
                bench::kSessions * bench::kAnswersPerSession, bench::kSessions, bench::kStatisticsLessons,
                platform != nullptr ? platform : "(default)", runs);
    std::printf("| Case | Painted, empty | Painted, large | Ratio | Filled in, empty | Filled in, large | Ratio |\n"
                "|---|---:|---:|---:|---:|---:|---:|\n");
    for (const TCase &each : cases) {
        const double painted[2] = {Median(each.Painted[0]), Median(each.Painted[1])};
        const double filled[2] = {Median(each.Filled[0]), Median(each.Filled[1])};
        std::printf("| %s | %.1f ms | %.1f ms | **%.2f** | %.1f ms | %.1f ms | %.2f |\n", each.Name, painted[0],
                    painted[1], painted[1] / painted[0], filled[0], filled[1], filled[1] / filled[0]);
    }
    return 0;
}
