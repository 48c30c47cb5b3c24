// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The generated lesson files that the benchmarks read, made once per run in a folder of
// their own and removed when the run ends.

#include "LessonGenerator.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace quenlark::bench {

inline std::string LessonFile(std::int32_t count)
{
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "quenlark-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        });
        return std::filesystem::path(pattern);
    }();
    static std::map<std::int32_t, std::string> made;

    auto found = made.find(count);
    if (found == made.end()) {
        const std::string path = (folder / ("lesson-" + std::to_string(count) + ".qk")).string();
        const std::string bytes = MakeLesson(count);
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        found = made.emplace(count, path).first;
    }
    return found->second;
}

} // namespace quenlark::bench
