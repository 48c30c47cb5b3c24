// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/TextFile.h"

#include "runtime/Errors.h"
#include "runtime/FileSource.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quenlark {

namespace {

/// Closes a file descriptor when it goes out of scope.
class FileHandle final
{
public:
    explicit FileHandle(int fd) noexcept
        : m_fd(fd)
    {}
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

/// The file that path leads to: path itself, or for a symbolic link the end of its chain of
/// links, which need not exist. Sets error when a link cannot be followed.
std::string LinkTarget(const std::string &path, std::error_code &error)
{
    std::filesystem::path target = path;
    for (int links = 0; std::filesystem::is_symlink(target, error); ++links) {
        if (links == 40) {
            error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
            return path;
        }
        const std::filesystem::path next = std::filesystem::read_symlink(target, error);
        if (error)
            return path;
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    error.clear();
    if (target == path)
        return path;
    // Resolved as far as it exists, so the temporary file lands beside the file itself.
    return std::filesystem::weakly_canonical(target, error).string();
}

/// What the temporary files of a rewrite of path start with: "<path>.".
std::string TemporaryPrefix(const std::string &path)
{
    return path + ".";
}

/// The process that made a temporary file called "<prefix><pid>.XXXXXX", or 0 for any other name.
pid_t TemporaryOwner(std::string_view name, std::string_view prefix) noexcept
{
    if (!name.starts_with(prefix))
        return 0;
    name.remove_prefix(prefix.size());
    const std::size_t dot = name.find('.');
    if (dot == 0 || dot == std::string_view::npos || dot > 9 || name.size() - dot - 1 != 6)
        return 0;
    pid_t pid = 0;
    for (const char digit : name.substr(0, dot)) {
        if (digit < '0' || digit > '9')
            return 0;
        pid = pid * 10 + (digit - '0');
    }
    for (const char c : name.substr(dot + 1)) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return 0;
    }
    return pid;
}

} // namespace

TFileStamp StampOf(const struct stat &info) noexcept
{
    return {info.st_dev, info.st_ino, static_cast<std::int64_t>(info.st_size),
            static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

TFileStamp StampOfOpenFile(int fd)
{
    struct stat info
    {};
    if (::fstat(fd, &info) != 0)
        ThrowSystemError(errno);
    return StampOf(info);
}

TFileChange FileChangeSince(const std::string &path, const TFileStamp &stamp)
{
    struct stat info
    {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return TFileChange::Removed;
        ThrowSystemError(errno);
    }
    const TFileStamp now = StampOf(info);
    if (now.Device != stamp.Device || now.Inode != stamp.Inode)
        return TFileChange::Replaced;
    return now == stamp ? TFileChange::Unchanged : TFileChange::Changed;
}

std::string ReadFileBytes(const std::string &path)
{
    return ReadFileContents(path).Bytes;
}

TFileContents ReadFileContents(const std::string &path)
{
    // Only a regular file: reading a pipe or a device might never end.
    TFileSource source(path);
    TFileContents contents;
    for (std::string_view piece = source.Next(); !piece.empty(); piece = source.Next())
        contents.Bytes += piece;
    // The stamp of the file as it was opened, which Finish has found unchanged at the end.
    source.Finish();
    contents.Stamp = source.Stamp();
    return contents;
}

bool FileExists(const std::string &path)
{
    struct stat info
    {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

void ReplaceFileContents(const std::string &linkOrPath, std::string_view bytes)
{
    // A link stays a link: the file it leads to gets the new contents.
    std::error_code linkError;
    const std::string path = LinkTarget(linkOrPath, linkError);
    if (linkError)
        ThrowSystemError(linkError.value());

    // A link must not lead the rename onto a device or a pipe elsewhere: what it leads to is
    // replaced only when it is a regular file. A pipe or device standing at path itself is
    // replaced like a damaged file.
    if (struct stat target {}; path != linkOrPath && ::stat(path.c_str(), &target) == 0 && !S_ISREG(target.st_mode))
        throw InOutError(5);

    // A file that may not be written keeps its contents, even though the folder would
    // let the rename through.
    if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0)
        ThrowSystemError(errno);

    // Named after this process, so that a later start can tell a rewrite that was killed
    // halfway from one that is under way.
    std::string temporary = TemporaryPrefix(path) + std::to_string(::getpid()) + ".XXXXXX";
    FileHandle file(::mkstemp(temporary.data()));
    if (file.get() < 0)
        ThrowSystemError(errno);

    try {
        struct stat old
        {};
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

std::optional<std::pair<TFileIdentity, mode_t>> FileIdentity(const std::string &path)
{
    struct stat info
    {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT)
            return std::nullopt;
        ThrowSystemError(errno);
    }
    return std::pair {TFileIdentity {info.st_dev, info.st_ino}, static_cast<mode_t>(info.st_mode & 07777)};
}

TPendingFile::TPendingFile(const std::string &path, std::string_view bytes, const TWriteRules &rules)
    : TPendingFile(path, rules)
{
    // On disk before anything else happens, as a backup made next must not outlive a failed write.
    Write(bytes);
    Sync();
}

TPendingFile::TPendingFile(const std::string &path, const TWriteRules &rules)
{
    // What stands at the name itself, a link not followed.
    struct stat at
    {};
    const bool exists = ::lstat(path.c_str(), &at) == 0;
    if (!exists && errno != ENOENT)
        ThrowSystemError(errno);

    struct stat old
    {};
    bool replaces = false;
    m_target = path;
    if (exists && S_ISLNK(at.st_mode) && !rules.ReplaceLink) {
        // A link is written through only to a regular file: one that leads nowhere could plant
        // a new file wherever it points, one to a device or pipe would have it replaced.
        if (::stat(path.c_str(), &old) != 0)
            ThrowSystemError(errno);
        if (!S_ISREG(old.st_mode))
            throw InOutError(5);
        std::error_code linkError;
        m_target = LinkTarget(path, linkError);
        if (linkError)
            ThrowSystemError(linkError.value());
        replaces = true;
    } else if (exists && !S_ISLNK(at.st_mode)) {
        if (!S_ISREG(at.st_mode))
            throw InOutError(5);
        old = at;
        replaces = true;
    }
    if (replaces && rules.Keep && *rules.Keep == TFileIdentity {old.st_dev, old.st_ino})
        throw SameFileError();
    // A file that may not be written keeps its contents, even though the folder would let the
    // rename through.
    if (replaces && ::access(m_target.c_str(), W_OK) != 0)
        ThrowSystemError(errno);

    RemoveLeftoverTemporaries(m_target);
    // Named after this process, so that a later start can tell a rewrite that was killed
    // halfway from one that is under way.
    std::string temporary = TemporaryPrefix(m_target) + std::to_string(::getpid()) + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        ThrowSystemError(errno);
    m_fd = fd;
    m_temporary = std::move(temporary);

    try {
        const mode_t mode = rules.Mode ? *rules.Mode
                            : replaces ? static_cast<mode_t>(old.st_mode & 07777)
                                       : static_cast<mode_t>(S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH);
        if (::fchmod(m_fd, mode) != 0)
            ThrowSystemError(errno);
    } catch (...) {
        Discard();
        throw;
    }
}

void TPendingFile::Discard() noexcept
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temporary.empty())
        ::unlink(m_temporary.c_str());
    m_temporary.clear();
}

void TPendingFile::Write(std::string_view bytes)
{
    try {
        WriteAll(m_fd, bytes);
    } catch (...) {
        Discard();
        throw;
    }
}

void TPendingFile::Sync()
{
    try {
        if (::fsync(m_fd) != 0)
            ThrowSystemError(errno);
        m_stamp = StampOfOpenFile(m_fd);
    } catch (...) {
        Discard();
        throw;
    }
}

void TPendingFile::Restart()
{
    try {
        if (::ftruncate(m_fd, 0) != 0 || ::lseek(m_fd, 0, SEEK_SET) != 0)
            ThrowSystemError(errno);
    } catch (...) {
        Discard();
        throw;
    }
}

TPendingFile::~TPendingFile()
{
    Discard();
}

void TPendingFile::Commit()
{
    Sync();
    try {
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0)
            ThrowSystemError(errno);
        if (::rename(m_temporary.c_str(), m_target.c_str()) != 0)
            ThrowSystemError(errno);
    } catch (...) {
        Discard();
        throw;
    }
    m_temporary.clear();
}

void WriteFile(const std::string &path, std::string_view bytes, const TWriteRules &rules)
{
    TPendingFile(path, bytes, rules).Commit();
}

void RemoveLeftoverTemporaries(const std::string &linkOrPath)
{
    // Whatever stands in the way is left as it is: tidying up is no reason to fail.
    std::error_code error;
    const std::filesystem::path path = LinkTarget(linkOrPath, error);
    if (error)
        return;
    const std::string prefix = TemporaryPrefix(path.filename().string());
    std::filesystem::directory_iterator entry(path.parent_path(), error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        const pid_t owner = TemporaryOwner(entry->path().filename().string(), prefix);
        if (owner <= 0)
            continue;
        // A process that still runs may be writing its file; this one is writing none.
        const bool ended = owner == ::getpid() || (::kill(owner, 0) != 0 && errno == ESRCH);
        std::error_code ignored;
        if (ended && entry->is_regular_file(ignored))
            std::filesystem::remove(entry->path(), ignored);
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
    const char *mark = FindByte(bytes, kEndMark);
    if (mark == nullptr)
        return bytes;
    return bytes.substr(0, static_cast<std::size_t>(mark - bytes.data()));
}

LineEnds DetectLineEnds(std::string_view text) noexcept
{
    if (FindByte(text, '\r') == nullptr && FindByte(text, '\n') != nullptr)
        return LineEnds::LineFeed;
    return LineEnds::CarriageReturn;
}

LineReader::LineReader(std::string_view bytes) noexcept
    : m_text(TextBeforeEndMark(bytes))
    , m_ends(DetectLineEnds(m_text))
{}

LineReader::LineReader(std::string_view text, LineEnds ends) noexcept
    : m_text(text)
    , m_ends(ends)
{}

std::string_view LineReader::ReadLine() noexcept
{
    m_lastEnd = LineEnd::None;
    if (AtEnd())
        return {};

    const std::string_view rest = m_text.substr(m_pos);
    const char *end = nullptr;
    switch (m_ends) {
    case LineEnds::CarriageReturn: end = FindByte(rest, '\r'); break;
    case LineEnds::LineFeed: end = FindByte(rest, '\n'); break;
    case LineEnds::Any:
        if (const std::size_t at = rest.find_first_of("\r\n"); at != std::string_view::npos)
            end = rest.data() + at;
        break;
    }
    if (end == nullptr) {
        m_pos = m_text.size();
        return rest;
    }

    const auto length = static_cast<std::size_t>(end - rest.data());
    m_pos += length + 1;
    m_lastEnd = *end == '\n' ? LineEnd::Lf : LineEnd::Cr;
    // An LF right after a CR belongs to the line end.
    if (m_lastEnd == LineEnd::Cr && m_ends != LineEnds::LineFeed && m_pos < m_text.size() && m_text[m_pos] == '\n') {
        m_lastEnd = LineEnd::CrLf;
        ++m_pos;
    }
    return rest.substr(0, length);
}

} // namespace quenlark
