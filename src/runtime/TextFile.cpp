// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/TextFile.h"

#include "runtime/Errors.h"
#include "runtime/HugePages.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quenlark {

namespace {

constexpr char kEndMark = 26;

/// Closes a file descriptor when it goes out of scope.
class FileHandle final
{
public:
    explicit FileHandle(int fd) noexcept : m_fd(fd) {}
    FileHandle(const FileHandle &) = delete;
    FileHandle &operator=(const FileHandle &) = delete;
    ~FileHandle()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    int get() const noexcept { return m_fd; }

    /// Closes now, reporting the failure of the close itself.
    void close()
    {
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0)
            ThrowSystemError(errno);
    }

private:
    int m_fd;
};

void WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            ThrowSystemError(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

} // namespace

std::string ReadFileBytes(const std::string &path)
{
    FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        ThrowSystemError(errno);

    std::string bytes;
    struct stat info {};
    if (::fstat(file.get(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        bytes.reserve(static_cast<std::size_t>(info.st_size));
        AdviseHugePages(bytes.data(), bytes.capacity());
    }

    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            ThrowSystemError(errno);
        }
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    file.close();
    return bytes;
}

bool FileExists(const std::string &path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

void ReplaceFileContents(const std::string &linkOrPath, std::string_view bytes)
{
    // A link stays a link: the file it leads to gets the new contents.
    std::string path = linkOrPath;
    if (struct stat link {}; ::lstat(linkOrPath.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        std::error_code error;
        const std::filesystem::path target = std::filesystem::weakly_canonical(linkOrPath, error);
        if (error)
            ThrowSystemError(error.value());
        path = target.string();
    }

    // A file that may not be written keeps its contents, even though the folder would
    // let the rename through.
    if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0)
        ThrowSystemError(errno);

    std::string temporary = path + ".XXXXXX";
    FileHandle file(::mkstemp(temporary.data()));
    if (file.get() < 0)
        ThrowSystemError(errno);

    try {
        struct stat old {};
        const mode_t mode = ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)
                                ? (old.st_mode & 07777)
                                : (S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH);
        if (::fchmod(file.get(), mode) != 0)
            ThrowSystemError(errno);
        WriteAll(file.get(), bytes);
        if (::fsync(file.get()) != 0)
            ThrowSystemError(errno);
        file.close();
        if (::rename(temporary.c_str(), path.c_str()) != 0)
            ThrowSystemError(errno);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
}

void CreateFolders(const std::string &path)
{
    std::error_code error;
    std::filesystem::create_directories(path, error);
    // A file standing where a folder should be makes the path unusable.
    if (error)
        ThrowSystemError(error == std::errc::file_exists ? ENOTDIR : error.value());
}

std::string_view TextBeforeEndMark(std::string_view bytes) noexcept
{
    const void *mark = std::memchr(bytes.data(), kEndMark, bytes.size());
    if (mark == nullptr)
        return bytes;
    return bytes.substr(0, static_cast<std::size_t>(static_cast<const char *>(mark) - bytes.data()));
}

LineEnds DetectLineEnds(std::string_view text) noexcept
{
    if (std::memchr(text.data(), '\r', text.size()) == nullptr
        && std::memchr(text.data(), '\n', text.size()) != nullptr)
        return LineEnds::LineFeed;
    return LineEnds::CarriageReturn;
}

LineReader::LineReader(std::string_view bytes) noexcept
    : m_text(TextBeforeEndMark(bytes))
    , m_ends(DetectLineEnds(m_text))
{
}

LineReader::LineReader(std::string_view text, LineEnds ends) noexcept
    : m_text(TextBeforeEndMark(text))
    , m_ends(ends)
{
}

std::string_view LineReader::ReadLine() noexcept
{
    if (AtEnd())
        return {};

    const char terminator = m_ends == LineEnds::CarriageReturn ? '\r' : '\n';
    const char *begin = m_text.data() + m_pos;
    const std::size_t left = m_text.size() - m_pos;
    const auto *end = static_cast<const char *>(std::memchr(begin, terminator, left));
    if (end == nullptr) {
        m_pos = m_text.size();
        return {begin, left};
    }

    const auto length = static_cast<std::size_t>(end - begin);
    m_pos += length + 1;
    // An LF right after the CR belongs to the line end.
    if (m_ends == LineEnds::CarriageReturn && m_pos < m_text.size() && m_text[m_pos] == '\n')
        ++m_pos;
    return {begin, length};
}

} // namespace quenlark
