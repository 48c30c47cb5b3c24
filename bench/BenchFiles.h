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

/// A folder of its own under the system's temporary folder, removed with what it holds when the
/// object goes (for a function's static one: when the run ends).
class TTemporaryFolder final
{
public:
    explicit TTemporaryFolder(const std::string &prefix)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        m_path = pattern;
    }
    ~TTemporaryFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TTemporaryFolder(const TTemporaryFolder &) = delete;
    TTemporaryFolder &operator=(const TTemporaryFolder &) = delete;

    const std::filesystem::path &Path() const noexcept { return m_path; }

private:
    std::filesystem::path m_path;
};

inline std::string LessonFile(std::int32_t count)
{
    static const TTemporaryFolder folder("quenlark-bench");
    static std::map<std::int32_t, std::string> made;

    auto found = made.find(count);
    if (found == made.end()) {
        const std::string path = (folder.Path() / ("lesson-" + std::to_string(count) + ".qk")).string();
        const std::string bytes = MakeLesson(count);
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        found = made.emplace(count, path).first;
    }
    return found->second;
}

} // namespace quenlark::bench
