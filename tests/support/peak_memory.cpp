// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a program and writes its exit status and peak resident memory to a file:
//   peak_memory RESULT PROGRAM [ARGUMENT...]
// A process's peak memory counts what it had before it started the program: a child forked
// from a large test process starts as large as the test. Started from this small program, the
// program's figure is its own. Exit status: the program's, 125 when it cannot be run.
#include <cstdio>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char *argv[])
{
    if (argc < 3)
        return 125;
    const pid_t child = ::fork();
    if (child == 0) {
        ::execv(argv[2], argv + 2);
        ::_exit(125);
    }
    int status = 0;
    rusage usage {};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child)
        return 125;
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::FILE *result = std::fopen(argv[1], "w");
    if (result == nullptr)
        return 125;
    std::fprintf(result, "%d %ld\n", code, usage.ru_maxrss);
    std::fclose(result);
    return code < 0 ? 125 : code;
}
