// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up of the trainer against a bare Qt main window of the same size with one label,
// side by side in one run: the time from starting the process to its main window shown and
// painted, and the peak resident memory of the idle window, with no lesson and with a lesson.
//
//   startup_bench [--runs N] [--lesson FILE]
//
// Each run starts this program again as a child in one of its three roles, in turn, so that
// the sides share the machine's state; the figures are medians over the runs. The platform is
// whatever QT_QPA_PLATFORM says (tools/bench sets offscreen).

#include "ui/ApplicationSetup.h"
#include "ui/Unit1.h"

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

double Now()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

/// Once window has painted itself: reports the moment and the window's size on stdout, lets
/// the window idle a little (so that what idling costs is in the peak), and quits.
class PaintWatch final : public QObject
{
public:
    PaintWatch(QWidget &window, std::function<bool()> ready)
        : m_window(window)
        , m_ready(std::move(ready))
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_window && event->type() == QEvent::Paint && !m_done && m_ready()) {
            m_done = true;
            // After this event the frame is drawn and flushed; the zero timer comes next.
            QTimer::singleShot(0, [this] {
                std::printf("%.3f %d %d\n", Now(), m_window.width(), m_window.height());
                std::fflush(stdout);
                QTimer::singleShot(200, qApp, &QCoreApplication::quit);
            });
        }
        if (watched == &m_window && event->type() == QEvent::Paint && !m_done)
            QTimer::singleShot(10, &m_window, [this] { m_window.update(); });
        return false;
    }

private:
    QWidget &m_window;
    std::function<bool()> m_ready;
    bool m_done = false;
};

int RunBare(int argc, char *argv[], int width, int height)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("Quenlark")));
    window.setFixedSize(width, height);
    PaintWatch watch(window, [] { return true; });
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
    PaintWatch watch(form1, [&] { return lesson == nullptr || form1.lessonState().QuestionCount > 0; });
    form1.show();
    return app.exec();
}

struct Sample
{
    double milliseconds;
    double peakMiB;
    int width;
    int height;
};

Sample RunChild(const std::vector<std::string> &arguments)
{
    int channel[2];
    if (pipe(channel) != 0)
        std::exit(2);
    const double start = Now();
    const pid_t child = fork();
    if (child == 0) {
        dup2(channel[1], STDOUT_FILENO);
        close(channel[0]);
        std::vector<char *> argv;
        for (const std::string &argument : arguments)
            argv.push_back(const_cast<char *>(argument.c_str()));
        argv.push_back(nullptr);
        execv("/proc/self/exe", argv.data());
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
        std::fprintf(stderr, "startup_bench: the %s run failed: %s\n", arguments.at(1).c_str(), out.c_str());
        std::exit(2);
    }
    sample.milliseconds = painted - start;
    sample.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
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
    const Sample first = RunChild({self, "--trainer"});
    const std::string size = std::to_string(first.width) + "x" + std::to_string(first.height);
    std::vector<double> bareTime, bareMemory, trainerTime, trainerMemory, lessonTime, lessonMemory;
    for (int run = 0; run < runs; ++run) {
        const Sample bare = RunChild({self, "--bare", size});
        if (bare.width != first.width || bare.height != first.height) {
            std::fprintf(stderr, "startup_bench: the bare window is %dx%d, not %s\n", bare.width, bare.height,
                         size.c_str());
            return 2;
        }
        bareTime.push_back(bare.milliseconds);
        bareMemory.push_back(bare.peakMiB);
        const Sample trainer = RunChild({self, "--trainer"});
        trainerTime.push_back(trainer.milliseconds);
        trainerMemory.push_back(trainer.peakMiB);
        if (lesson != nullptr) {
            const Sample withLesson = RunChild({self, "--trainer", lesson});
            lessonTime.push_back(withLesson.milliseconds);
            lessonMemory.push_back(withLesson.peakMiB);
        }
    }

    const char *platform = std::getenv("QT_QPA_PLATFORM");
    std::printf("Start-up to a shown, painted main window of %s, platform %s, median of %d runs\n", size.c_str(),
                platform != nullptr ? platform : "(default)", runs);
    std::printf("| Program | Start-up | Peak RSS |\n|---|---:|---:|\n");
    std::printf("| bare Qt main window, one label | %.1f ms | %.1f MiB |\n", Median(bareTime), Median(bareMemory));
    std::printf("| quenlark, no lesson | %.1f ms | %.1f MiB |\n", Median(trainerTime), Median(trainerMemory));
    if (lesson != nullptr)
        std::printf("| quenlark, lesson %s open | %.1f ms | %.1f MiB |\n", lesson, Median(lessonTime),
                    Median(lessonMemory));
    std::printf("\nStart-up ratio to the bare window: %.2f\n", Median(trainerTime) / Median(bareTime));
    std::printf("Peak RSS above the bare window: %.1f MiB idle", Median(trainerMemory) - Median(bareMemory));
    if (lesson != nullptr)
        std::printf(", %.1f MiB with the lesson open", Median(lessonMemory) - Median(bareMemory));
    std::printf("\n");
    return 0;
}
