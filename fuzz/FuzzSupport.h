// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What every fuzz target needs: a check that stops the run with a message, and a private
// folder for the files that the readers under test must open.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

namespace quenlark::fuzz {

[[noreturn]] inline void Fail(const char *what, const char *file, int line)
{
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, what);
    std::abort();
}

/// Checks an invariant in every build type (assert would vanish under NDEBUG).
#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            ::quenlark::fuzz::Fail(#condition, __FILE__, __LINE__);                                                    \
    } while (false)

/// The folder for scratch files: $TMPDIR, else /dev/shm, else /tmp. A file system in memory
/// matters: on ext4, rewriting a truncated file a thousand times a second waits for the disk.
inline std::string ScratchParent()
{
    if (const char *tmp = std::getenv("TMPDIR"); tmp != nullptr && *tmp != '\0')
        return tmp;
    std::error_code ignored;
    if (std::filesystem::is_directory("/dev/shm", ignored) && ::access("/dev/shm", W_OK) == 0)
        return "/dev/shm";
    return "/tmp";
}

/// A folder of its own for scratch files, removed when the run ends normally.
inline const std::string &ScratchFolder()
{
    static const std::string folder = [] {
        std::string pattern = ScratchParent() + "/quenlark-fuzz-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        return pattern;
    }();
    static const bool cleanup = [] {
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        });
        return true;
    }();
    (void)cleanup;
    return folder;
}

/// Replaces the contents of the file at path with bytes.
inline void WriteWholeFile(const std::string &path, std::string_view bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    FUZZ_CHECK(fd >= 0);
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        FUZZ_CHECK(written > 0);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    FUZZ_CHECK(::close(fd) == 0);
}

} // namespace quenlark::fuzz
