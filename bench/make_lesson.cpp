// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a generated lesson of COUNT questions to PATH, for timing whole programs on it:
//   make_lesson COUNT PATH             the Windows-1251 lesson of short sentences
//   make_lesson --cyrillic COUNT PATH  the UTF-8 lesson of long Cyrillic questions

#include "LessonGenerator.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char *argv[])
{
    const bool cyrillic = argc == 4 && std::string(argv[1]) == "--cyrillic";
    if (argc != 3 && !cyrillic) {
        std::fprintf(stderr, "usage: make_lesson [--cyrillic] COUNT PATH\n");
        return 2;
    }
    const int count = std::atoi(argv[cyrillic ? 2 : 1]);
    const std::string bytes =
        cyrillic ? quenlark::bench::MakeCyrillicLesson(count) : quenlark::bench::MakeLesson(count);
    std::ofstream file(argv[cyrillic ? 3 : 2], std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file ? 0 : 1;
}
