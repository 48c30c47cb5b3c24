// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up of the trainer against a bare Qt main window of the same size with one label,
// side by side in one run: the time from starting the process to its main window shown and
// painted, and the peak resident memory of the idle window, with no lesson and with a lesson.
// The trainer is timed twice: as the quenlark program (an entry without Qt that loads its
// window module; startup_watch is preloaded into it to see the paint), and as a program linked
// to the window's library and Qt that starts the window in its main().
//
//   startup_bench [--runs N] [--lesson FILE]
//
// Beside them, with a history of 1,000,000 answers in 10,000 sessions (bench/LargeHistory.h)
// against none: the start-up of the same window, and the time from the Статистика command to the
// statistics window shown and painted, with the first of that history's lessons open and what is
// due counted.
//
// Each run starts the children in turn, so that the sides share the machine's state; the
// figures are medians over the runs. The platform is whatever QT_QPA_PLATFORM says (tools/bench
// sets offscreen).

#include "LargeHistory.h"
#include "PaintWatch.h"
#include "ui/ApplicationSetup.h"
#include "ui/Unit1.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

int RunBare(int argc, char *argv[], int width, int height)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("Quenlark")));
    window.setFixedSize(width, height);
    bench::PaintWatch watch(window, [] { return true; });
    window.show();
    return app.exec();
}

int RunTrainer(int argc, char *argv[], const char *lesson)
{
    // As main() does it.
    QApplication app(argc, argv);
    quenlark::SetUpApplication(app);
    quenlark::TForm1 form1;
    if (lesson != nullptr)
        form1.openFileNameAtStartUp(lesson);
    bench::PaintWatch watch(form1, [&] { return lesson == nullptr || form1.lessonState().QuestionCount > 0; });
    form1.show();
    return app.exec();
}

/// Opens the lesson, waits until what is due is counted (until the review command names a count
/// when waitForCount, else a while), then times Статистика to the statistics window painted.
int RunStatistics(int argc, char *argv[], const char *lesson, bool waitForCount)
{
    QApplication app(argc, argv);
    quenlark::SetUpApplication(app);
    quenlark::TForm1 form1;
    form1.openFileNameAtStartUp(lesson);
    form1.show();
    auto *review = form1.findChild<QAction *>(QStringLiteral("actionReviewDue"));
    auto *statistics = form1.findChild<QAction *>(QStringLiteral("actionStatistics"));
    double start = 0;
    bool painted = false;
    // The first paint of the statistics window, seen from the application's event filter.
    struct TDialogWatch final : public QObject
    {
        std::function<void()> Painted;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Paint && watched->objectName() == QLatin1String("StatisticsDialog"))
                Painted();
            return false;
        }
    } watch;
    watch.Painted = [&] {
        if (painted)
            return;
        painted = true;
        QTimer::singleShot(0, [&] {
            std::printf("%.3f 0 0\n", bench::Now() - start);
            std::fflush(stdout);
            QCoreApplication::quit();
        });
    };
    app.installEventFilter(&watch);
    const double opened = bench::Now();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const bool counted = waitForCount ? review->text().contains(QLatin1Char('(')) : bench::Now() - opened > 1000;
        if (form1.lessonState().QuestionCount == 0 || !statistics->isEnabled() || !counted)
            return;
        poll.stop();
        start = bench::Now();
        statistics->trigger();
    });
    poll.start(20);
    return app.exec();
}

struct Sample
{
    double milliseconds;
    /// The first figure the child printed.
    double reported;
    /// The process's own CPU time (user and system) to its end, idling included.
    double cpuMilliseconds;
    double peakMiB;
    int width;
    int height;
};

/// Runs executable with arguments (argv[0] first) and the environment variables added.
Sample RunChild(const char *executable, const std::vector<std::string> &arguments,
                const std::vector<std::string> &environment = {})
{
    int channel[2];
    if (pipe(channel) != 0)
        std::exit(2);
    const double start = bench::Now();
    const pid_t child = fork();
    if (child == 0) {
        dup2(channel[1], STDOUT_FILENO);
        close(channel[0]);
        std::vector<char *> argv;
        for (const std::string &argument : arguments)
            argv.push_back(const_cast<char *>(argument.c_str()));
        argv.push_back(nullptr);
        for (const std::string &variable : environment)
            putenv(const_cast<char *>(variable.c_str()));
        execv(executable, argv.data());
        _exit(127);
    }
    close(channel[1]);
    std::string out;
    char buffer[256];
    for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(got));
    close(channel[0]);
    int status = 0;
    rusage usage {};
    wait4(child, &status, 0, &usage);
    Sample sample {};
    double painted = 0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0
        || std::sscanf(out.c_str(), "%lf %d %d", &painted, &sample.width, &sample.height) != 3) {
        std::string command;
        for (const std::string &argument : arguments)
            command += " " + argument;
        std::fprintf(stderr, "startup_bench: the run of%s failed: %s\n", command.c_str(), out.c_str());
        std::exit(2);
    }
    sample.milliseconds = painted - start;
    sample.reported = painted;
    sample.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    const auto milliseconds = [](const timeval &time) {
        return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_usec) / 1e3;
    };
    sample.cpuMilliseconds = milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime);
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
    if (argc >= 3 && std::strcmp(argv[1], "--bare") == 0) {
        int width = 0;
        int height = 0;
        std::sscanf(argv[2], "%dx%d", &width, &height);
        return RunBare(1, argv, width, height);
    }
    if (argc >= 4 && std::strcmp(argv[1], "--statistics") == 0)
        return RunStatistics(1, argv, argv[2], std::strcmp(argv[3], "count") == 0);
    if (argc >= 2 && std::strcmp(argv[1], "--trainer") == 0)
        return RunTrainer(1, argv, argc >= 3 ? argv[2] : nullptr);

    int runs = 15;
    const char *lesson = nullptr;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--lesson") == 0)
            lesson = argv[i + 1];
    }

    const std::string self = argv[0];
    const char *const selfFile = "/proc/self/exe";
    const std::string preload = "LD_PRELOAD=" QUENLARK_STARTUP_WATCH;
    const Sample first = RunChild(selfFile, {self, "--trainer"});
    const std::string size = std::to_string(first.width) + "x" + std::to_string(first.height);
    std::vector<double> bareTime, bareMemory, trainerTime, trainerMemory, lessonTime, lessonMemory;
    std::vector<double> programTime, programMemory, programLessonTime, programLessonMemory;
    std::vector<double> bareCpu, programCpu, trainerCpu;
    // The shipped program is seen through the preloaded watch, which costs a program something of
    // its own (under xcb about 12 ms): the bare window is timed with it too, for a like comparison.
    std::vector<double> watchedBareTime, watchedBareMemory;
    std::string lessonName;
    if (lesson != nullptr) {
        lessonName = lesson;
        lessonName = lessonName.substr(lessonName.rfind('/') + 1);
    }
    const std::string emptyData = "XDG_DATA_HOME=" + bench::EmptyDataFolder();
    bench::LargeHistory();
    const std::string largeData = "XDG_DATA_HOME=" + bench::LargeDataFolder();
    const std::string historyLesson = bench::LessonPath(0);
    const std::string smallData = "XDG_DATA_HOME=" + bench::SmallDataFolder();
    std::vector<double> noHistoryTime, largeHistoryTime, statisticsEmpty, statisticsSmall, statisticsLarge;
    for (int run = 0; run < runs; ++run) {
        noHistoryTime.push_back(RunChild(QUENLARK_PROGRAM, {QUENLARK_PROGRAM}, {preload, emptyData}).milliseconds);
        largeHistoryTime.push_back(RunChild(QUENLARK_PROGRAM, {QUENLARK_PROGRAM}, {preload, largeData}).milliseconds);
        statisticsEmpty.push_back(
            RunChild(selfFile, {self, "--statistics", historyLesson, "wait"}, {emptyData}).reported);
        statisticsSmall.push_back(
            RunChild(selfFile, {self, "--statistics", historyLesson, "count"}, {smallData}).reported);
        statisticsLarge.push_back(
            RunChild(selfFile, {self, "--statistics", historyLesson, "count"}, {largeData}).reported);
        const Sample program = RunChild(QUENLARK_PROGRAM, {QUENLARK_PROGRAM}, {preload});
        if (program.width != first.width || program.height != first.height) {
            std::fprintf(stderr, "startup_bench: the program's window is %dx%d, not %s\n", program.width,
                         program.height, size.c_str());
            return 2;
        }
        programTime.push_back(program.milliseconds);
        programMemory.push_back(program.peakMiB);
        programCpu.push_back(program.cpuMilliseconds);
        const Sample bare = RunChild(selfFile, {self, "--bare", size});
        if (bare.width != first.width || bare.height != first.height) {
            std::fprintf(stderr, "startup_bench: the bare window is %dx%d, not %s\n", bare.width, bare.height,
                         size.c_str());
            return 2;
        }
        bareTime.push_back(bare.milliseconds);
        bareMemory.push_back(bare.peakMiB);
        bareCpu.push_back(bare.cpuMilliseconds);
        const Sample watchedBare = RunChild(selfFile, {self, "--bare", size}, {preload});
        watchedBareTime.push_back(watchedBare.milliseconds);
        watchedBareMemory.push_back(watchedBare.peakMiB);
        const Sample trainer = RunChild(selfFile, {self, "--trainer"});
        trainerTime.push_back(trainer.milliseconds);
        trainerMemory.push_back(trainer.peakMiB);
        trainerCpu.push_back(trainer.cpuMilliseconds);
        if (lesson != nullptr) {
            const Sample withLesson = RunChild(selfFile, {self, "--trainer", lesson});
            lessonTime.push_back(withLesson.milliseconds);
            lessonMemory.push_back(withLesson.peakMiB);
            const Sample programLesson = RunChild(QUENLARK_PROGRAM, {QUENLARK_PROGRAM, lesson},
                                                  {preload, "QUENLARK_STARTUP_TITLE=" + lessonName});
            programLessonTime.push_back(programLesson.milliseconds);
            programLessonMemory.push_back(programLesson.peakMiB);
        }
    }

    const char *platform = std::getenv("QT_QPA_PLATFORM");
    std::printf("Start-up to a shown, painted main window of %s, platform %s, median of %d runs\n", size.c_str(),
                platform != nullptr ? platform : "(default)", runs);
    std::printf("| Program | Start-up | Peak RSS |\n|---|---:|---:|\n");
    std::printf("| bare Qt main window, one label | %.1f ms | %.1f MiB |\n", Median(bareTime), Median(bareMemory));
    std::printf("| bare Qt main window, the paint watch preloaded as into the program | %.1f ms | %.1f MiB |\n",
                Median(watchedBareTime), Median(watchedBareMemory));
    std::printf("| quenlark program, no lesson | %.1f ms | %.1f MiB |\n", Median(programTime), Median(programMemory));
    std::printf("| window linked into the program, no lesson | %.1f ms | %.1f MiB |\n", Median(trainerTime),
                Median(trainerMemory));
    if (lesson != nullptr) {
        std::printf("| quenlark program, lesson %s open | %.1f ms | %.1f MiB |\n", lesson, Median(programLessonTime),
                    Median(programLessonMemory));
        std::printf("| window linked into the program, lesson %s open | %.1f ms | %.1f MiB |\n", lesson,
                    Median(lessonTime), Median(lessonMemory));
    }
    std::printf("\n| Against the bare window | Start-up ratio | Peak RSS above, idle |");
    if (lesson != nullptr)
        std::printf(" Peak RSS above, lesson open |");
    std::printf("\n|---|---:|---:|%s\n", lesson != nullptr ? "---:|" : "");
    const auto ratios = [&](const char *name, const std::vector<double> &time, const std::vector<double> &memory,
                            const std::vector<double> &lessonMemoryOf) {
        std::printf("| %s | %.2f | %.1f MiB |", name, Median(time) / Median(bareTime),
                    Median(memory) - Median(bareMemory));
        if (lesson != nullptr)
            std::printf(" %.1f MiB |", Median(lessonMemoryOf) - Median(bareMemory));
        std::printf("\n");
    };
    ratios("quenlark program", programTime, programMemory, programLessonMemory);
    ratios("window linked into the program", trainerTime, trainerMemory, lessonMemory);
    std::printf("| quenlark program against the bare window with the same watch | %.2f | %.1f MiB |",
                Median(programTime) / Median(watchedBareTime), Median(programMemory) - Median(watchedBareMemory));
    if (lesson != nullptr)
        std::printf(" |");
    std::printf("\n");
    std::printf("\nWith a history of %d answers in %d sessions, against none (median of %d runs)\n",
                bench::kSessions * bench::kAnswersPerSession, bench::kSessions, runs);
    std::printf("| Measure | No history | Large history | Ratio |\n|---|---:|---:|---:|\n");
    std::printf("| quenlark program, start-up to the first paint | %.1f ms | %.1f ms | %.3f |\n", Median(noHistoryTime),
                Median(largeHistoryTime), Median(largeHistoryTime) / Median(noHistoryTime));
    std::printf("| Статистика to the statistics window painted, a lesson open | %.1f ms | %.1f ms | %.3f |\n",
                Median(statisticsEmpty), Median(statisticsLarge), Median(statisticsLarge) / Median(statisticsEmpty));
    std::printf("\nThe same window over a history of only the open lesson's %d sessions (the same chart and "
                "table): %.1f ms; the large history against it: %.3f\n",
                bench::kSessions / bench::kLessons, Median(statisticsSmall),
                Median(statisticsLarge) / Median(statisticsSmall));
    std::printf("\nCPU time of the whole process (start-up and 200 ms idle), no lesson: bare %.1f ms, quenlark "
                "program %.1f ms (ratio %.2f), window linked into the program %.1f ms (ratio %.2f)\n",
                Median(bareCpu), Median(programCpu), Median(programCpu) / Median(bareCpu), Median(trainerCpu),
                Median(trainerCpu) / Median(bareCpu));
    return 0;
}
