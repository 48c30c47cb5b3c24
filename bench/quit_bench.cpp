// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up and quitting of the quenlark program with a history whose lesson files never end
// reading, against no history, side by side in one run.
//
//   quit_bench [--runs N]
//
// The history is the large one of bench/LargeHistory.h (1,000,000 answers in 10,000 sessions),
// its 100 lesson files links to /proc/self/pagemap, a file that shows size 0 and never ends, as a
// lesson on a stalled network mount would not. Two measures, each against no history:
//   - the start-up to the window's first paint (startup_watch preloaded, as startup_bench does);
//   - from Выход (N3, the command Ctrl+Q gives) to the end of the process, triggered 300 ms after
//     the first paint, while what is due is still being counted over that history.
// The platform is whatever QT_QPA_PLATFORM says (tools/bench sets offscreen).

#include "LargeHistory.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

/// Milliseconds on the clock startup_watch prints.
double Now()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

/// Runs the program with the environment variables added.
/// @return the milliseconds from its start to the moment it printed first, and from that moment
///         to its end
std::pair<double, double> RunProgram(const std::vector<std::string> &environment)
{
    int channel[2];
    if (pipe(channel) != 0)
        std::exit(2);
    const double start = Now();
    const pid_t child = fork();
    if (child == 0) {
        dup2(channel[1], STDOUT_FILENO);
        close(channel[0]);
        for (const std::string &variable : environment)
            putenv(const_cast<char *>(variable.c_str()));
        execl(QUENLARK_PROGRAM, QUENLARK_PROGRAM, static_cast<char *>(nullptr));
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
    const double ended = Now();
    double reported = 0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || std::sscanf(out.c_str(), "%lf", &reported) != 1) {
        std::fprintf(stderr, "quit_bench: a run of the program failed: %s\n", out.c_str());
        std::exit(2);
    }
    return {reported - start, ended - reported};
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
    int runs = 15;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
    }
    const std::string preload = "LD_PRELOAD=" QUENLARK_STARTUP_WATCH;
    const std::string quit = "QUENLARK_QUIT_AFTER=300";
    const std::string emptyData = "XDG_DATA_HOME=" + bench::EmptyDataFolder();
    const std::string endlessData = "XDG_DATA_HOME=" + bench::EndlessDataFolder();
    std::vector<double> noneStart, endlessStart, noneQuit, endlessQuit;
    for (int run = 0; run < runs; ++run) {
        noneStart.push_back(RunProgram({preload, emptyData}).first);
        endlessStart.push_back(RunProgram({preload, endlessData}).first);
        noneQuit.push_back(RunProgram({preload, emptyData, quit}).second);
        endlessQuit.push_back(RunProgram({preload, endlessData, quit}).second);
    }
    const char *platform = std::getenv("QT_QPA_PLATFORM");
    std::printf("With a history of %d answers in %d sessions whose %d lesson files never end reading, against "
                "none; platform %s, median of %d runs\n",
                bench::kSessions * bench::kAnswersPerSession, bench::kSessions, bench::kLessons,
                platform != nullptr ? platform : "(default)", runs);
    std::printf("| Measure | No history | Endless lessons | Ratio |\n|---|---:|---:|---:|\n");
    std::printf("| quenlark program, start-up to the first paint | %.1f ms | %.1f ms | %.3f |\n", Median(noneStart),
                Median(endlessStart), Median(endlessStart) / Median(noneStart));
    std::printf("| Выход (Ctrl+Q) 300 ms after the first paint, to the process's end | %.1f ms | %.1f ms | %.3f |\n",
                Median(noneQuit), Median(endlessQuit), Median(endlessQuit) / Median(noneQuit));
    std::printf("\nSlowest of the %d runs, Выход to the end with endless lessons: %.1f ms\n", runs,
                *std::max_element(endlessQuit.begin(), endlessQuit.end()));
    return 0;
}
