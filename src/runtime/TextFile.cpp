// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/TextFile.h"

#include "runtime/Errors.h"
#include "runtime/FileDescriptor.h"
#include "runtime/FileSource.h"
#include "runtime/TemporaryName.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quenlark {

namespace {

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

/// The folder of path, "." for a name without one.
std::string FolderOfPath(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

/// The last component of path.
std::string NameOfPath(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

/// The inode flags of the folder (FS_APPEND_FL, FS_IMMUTABLE_FL); 0 where it has none to tell.
int FolderFlags(const std::string &folder) noexcept
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0)
        flags = 0;
    ::close(fd);
    return flags;
}

/// Refuses what stands at a write's path and is no regular file: a folder by its own error,
/// anything else (a pipe, a device, a socket) as "File access denied".
[[noreturn]] void RefuseNotRegular(mode_t mode)
{
    if (S_ISDIR(mode))
        ThrowSystemError(EISDIR);
    throw InOutError(5);
}

/// Whether an unnamed file can later be given a name: linkat needs it by its /proc name.
bool CanNameUnnamedFiles() noexcept
{
    return ::access("/proc/self/fd", X_OK) == 0;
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
    // Room for the whole file at once: a large lesson is not copied over as it comes in.
    contents.Bytes.reserve(static_cast<std::size_t>(std::max<std::int64_t>(source.Size(), 0)));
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
    // replaced like a damaged file, as a new file would be.
    struct stat old
    {};
    const bool found = ::stat(path.c_str(), &old) == 0;
    if (found && path != linkOrPath && !S_ISREG(old.st_mode))
        throw InOutError(5);

    // A file that may not be written keeps its contents, even though the folder would
    // let the rename through.
    if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0)
        ThrowSystemError(errno);

    TPendingFile file(TPendingFile::TResolved {}, path, found && S_ISREG(old.st_mode) ? &old : nullptr, {});
    file.Write(bytes);
    file.Commit();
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

std::optional<TFileOwner> FileOwner(const std::string &path)
{
    struct stat info
    {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT)
            return std::nullopt;
        ThrowSystemError(errno);
    }
    return TFileOwner {info.st_uid, info.st_gid};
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
    std::string target = path;
    if (exists && S_ISLNK(at.st_mode) && !rules.ReplaceLink) {
        // A link is written through only to a regular file: one that leads nowhere could plant
        // a new file wherever it points, one to a device or pipe would have it replaced.
        if (::stat(path.c_str(), &old) != 0)
            ThrowSystemError(errno);
        if (!S_ISREG(old.st_mode))
            RefuseNotRegular(old.st_mode);
        std::error_code linkError;
        target = LinkTarget(path, linkError);
        if (linkError)
            ThrowSystemError(linkError.value());
        replaces = true;
    } else if (exists && !S_ISLNK(at.st_mode)) {
        if (!S_ISREG(at.st_mode))
            RefuseNotRegular(at.st_mode);
        old = at;
        replaces = true;
    }
    if (replaces && rules.Keep && *rules.Keep == TFileIdentity {old.st_dev, old.st_ino})
        throw SameFileError();
    // A file that may not be written keeps its contents, even though the folder would let the
    // rename through.
    if (replaces && ::access(target.c_str(), W_OK) != 0)
        ThrowSystemError(errno);
    Open(std::move(target), replaces ? &old : nullptr, rules);
}

TPendingFile::TPendingFile(TResolved, std::string target, const struct stat *old, const TWriteRules &rules)
{
    Open(std::move(target), old, rules);
}

void TPendingFile::Open(std::string target, const struct stat *old, const TWriteRules &rules)
{
    m_target = std::move(target);
    m_new = old == nullptr;
    const std::string folder = FolderOfPath(m_target);
    // In an append-only folder a name can be added but never taken away: a rename there fails
    // and its temporary file could never be removed. Only a new file, linked straight to its
    // name, can be written there.
    const int flags = FolderFlags(folder);
    if ((flags & FS_IMMUTABLE_FL) != 0 || (!m_new && (flags & FS_APPEND_FL) != 0))
        ThrowSystemError(EPERM);

    RemoveLeftoverTemporaries(m_target, rules.Keep);
    // The mode a new file is created with is the umask's (0666 & ~umask, or the folder's
    // default ACL), as for any program's new file; the unnamed file gets it from the kernel.
    const bool unnamed = CanNameUnnamedFiles();
    int fd = unnamed ? ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666) : -1;
    // A file system without O_TMPFILE says so in one of these ways; any other failure is the write's.
    if (fd < 0 && unnamed && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        ThrowSystemError(errno);
    if (fd < 0) {
        if ((flags & FS_APPEND_FL) != 0)
            ThrowSystemError(EPERM);
        // No unnamed files here: the temporary file has its marked name from the start.
        for (int attempt = 0; fd < 0; ++attempt) {
            std::string temporary = MarkedTemporary(m_target);
            fd = ::open(temporary.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0666);
            if (fd >= 0)
                m_temporary = std::move(temporary);
            else if (errno != EEXIST || attempt == 100)
                ThrowSystemError(errno);
        }
    }
    m_fd = fd;

    try {
        // The mark that the clean-up asks of a leftover besides its name. Where the file system
        // keeps no such attribute the write goes on: its leftover, if any, is then never removed.
        const std::string name = NameOfPath(m_target);
        MarkTemporary(m_fd, name);

        struct stat made
        {};
        if (::fstat(m_fd, &made) != 0)
            ThrowSystemError(errno);
        std::optional<TFileOwner> owner = rules.Owner;
        if (!owner && old != nullptr)
            owner = TFileOwner {old->st_uid, old->st_gid};
        if (owner && (owner->User != made.st_uid || owner->Group != made.st_gid)) {
            // A file replaced by another user, the superuser above all, stays its owner's: the
            // new file takes the old one's owner and group, or what of them this user may give.
            if (::fchown(m_fd, owner->User, owner->Group) != 0)
                static_cast<void>(::fchown(m_fd, static_cast<uid_t>(-1), owner->Group));
        }
        std::optional<mode_t> mode = rules.Mode;
        if (!mode && old != nullptr)
            mode = static_cast<mode_t>(old->st_mode & 07777);
        if (mode) {
            // The set-id bits are never carried onto new contents: under another owner they would
            // run them as the old one, and the kernel drops them from a file an ordinary user
            // writes anyway, so that the superuser's writes and everybody else's agree.
            *mode &= ~static_cast<mode_t>(S_ISUID | S_ISGID);
            if (::fchmod(m_fd, *mode) != 0)
                ThrowSystemError(errno);
        }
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
        bool placed = false;
        if (m_temporary.empty()) {
            const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
            // A new file is linked straight to its name: no temporary name is ever seen.
            if (m_new) {
                placed = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, m_target.c_str(), AT_SYMLINK_FOLLOW) == 0;
                if (!placed && errno != EEXIST)
                    ThrowSystemError(errno);
            }
            // A file to replace (or one that came at the new name meanwhile) is replaced by a
            // rename from the marked name, which is linked only now.
            for (int attempt = 0; !placed && m_temporary.empty(); ++attempt) {
                std::string temporary = MarkedTemporary(m_target);
                if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0)
                    m_temporary = std::move(temporary);
                else if (errno != EEXIST || attempt == 100)
                    ThrowSystemError(errno);
            }
        }
        if (!placed && ::rename(m_temporary.c_str(), m_target.c_str()) != 0)
            ThrowSystemError(errno);
    } catch (...) {
        Discard();
        throw;
    }
    m_temporary.clear();
    // The file in its place is the user's, without the temporary's mark. A file whose mode
    // forbids this user to write it keeps the mark, which nothing but the clean-up reads, and
    // that only on a temporary's name.
    UnmarkTemporary(m_fd);
    // The bytes are on disk (Sync): closing cannot lose them any more.
    ::close(m_fd);
    m_fd = -1;
}

void WriteFile(const std::string &path, std::string_view bytes, const TWriteRules &rules)
{
    TPendingFile(path, bytes, rules).Commit();
}

void RemoveLeftoverTemporaries(const std::string &linkOrPath, const std::optional<TFileIdentity> &keep)
{
    // Whatever stands in the way is left as it is: tidying up is no reason to fail.
    std::error_code error;
    const std::string path = LinkTarget(linkOrPath, error);
    if (error)
        return;
    const std::string folder = FolderOfPath(path);
    const std::string target = NameOfPath(path);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return;
    const TFileDescriptor folderHandle(dir);
    std::filesystem::directory_iterator entry(folder, error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        const pid_t owner = TemporaryOwner(name, target);
        if (owner <= 0)
            continue;
        // A process that still runs may be writing its file; this one is writing none.
        const bool ended = owner == ::getpid() || (::kill(owner, 0) != 0 && errno == ESRCH);
        struct stat at
        {};
        if (!ended || ::fstatat(dir, name.c_str(), &at, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(at.st_mode))
            continue;
        // Never the file that is read (the input of --convert), whatever it is called.
        if (keep && *keep == TFileIdentity {at.st_dev, at.st_ino})
            continue;
        const int fd = ::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        const TFileDescriptor file(fd);
        struct stat opened
        {};
        if (::fstat(fd, &opened) != 0 || opened.st_dev != at.st_dev || opened.st_ino != at.st_ino
            || !CarriesTemporaryMark(fd, target))
            continue;
        static_cast<void>(::unlinkat(dir, name.c_str(), 0));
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
