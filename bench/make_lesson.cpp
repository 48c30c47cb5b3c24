// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a generated lesson of COUNT questions to PATH, for timing whole programs on it.

#include "LessonGenerator.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_lesson COUNT PATH\n");
        return 2;
    }
    const std::string bytes = quenlark::bench::MakeLesson(std::atoi(argv[1]));
    std::ofstream file(argv[2], std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file ? 0 : 1;
}
