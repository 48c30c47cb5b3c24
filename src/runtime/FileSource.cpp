// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/FileSource.h"

#include "runtime/Errors.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quenlark {

namespace {

/// Refuses whatever is not a regular file. A folder keeps the message that reading it has
/// always given.
void RequireRegularFile(mode_t mode)
{
    if (S_ISREG(mode))
        return;
    if (S_ISDIR(mode))
        throw InOutError(5);
    if (S_ISFIFO(mode))
        throw Error(TErrorKind::NotRegularFile, {.Number = 0, .Path = {}, .Text = "fifo", .Detail = {}});
    if (S_ISCHR(mode))
        throw Error(TErrorKind::NotRegularFile, {.Number = 0, .Path = {}, .Text = "char", .Detail = {}});
    if (S_ISBLK(mode))
        throw Error(TErrorKind::NotRegularFile, {.Number = 0, .Path = {}, .Text = "block", .Detail = {}});
    if (S_ISSOCK(mode))
        throw Error(TErrorKind::NotRegularFile, {.Number = 0, .Path = {}, .Text = "socket", .Detail = {}});
    throw Error(TErrorKind::NotRegularFile);
}

} // namespace

TFileSource::TFileSource(const std::string &path, TFileLength length)
    : m_length(length)
{
    // Looked at before it is opened: opening a named pipe waits for a writer, and opening a
    // device may do something to it.
    struct stat info
    {};
    if (::stat(path.c_str(), &info) == 0)
        RequireRegularFile(info.st_mode);
    // Without blocking, for a pipe put in its place between the look and the opening.
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (m_fd < 0)
        ThrowSystemError(errno);
    try {
        if (::fstat(m_fd, &info) != 0)
            ThrowSystemError(errno);
        RequireRegularFile(info.st_mode);
        m_buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
    } catch (...) {
        ::close(m_fd);
        throw;
    }
    m_opened = StampOf(info);
    // The file is read from start to end once or twice: tell the system.
    ::posix_fadvise(m_fd, 0, 0, POSIX_FADV_SEQUENTIAL);
}

TFileSource::~TFileSource()
{
    ::close(m_fd);
}

std::string_view TFileSource::Next()
{
    for (;;) {
        const ssize_t got = ::read(m_fd, m_buffer.get(), kBufferSize);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            ThrowSystemError(errno);
        }
        m_read += got;
        m_atEnd = got == 0;
        // A file that keeps growing would be read for ever. A file that shows size 0 may
        // still have contents (the system's own files do), and may never end.
        if (m_read > m_opened.Size && (m_opened.Size > 0 || m_length == TFileLength::AtMostItsSize))
            ThrowLengthError(true);
        return {m_buffer.get(), static_cast<std::size_t>(got)};
    }
}

void TFileSource::Rewind()
{
    if (::lseek(m_fd, 0, SEEK_SET) != 0)
        ThrowSystemError(errno);
    m_read = 0;
    m_atEnd = false;
}

void TFileSource::Finish()
{
    struct stat info
    {};
    if (::fstat(m_fd, &info) != 0)
        ThrowSystemError(errno);
    if (StampOf(info) != m_opened)
        throw Error(TErrorKind::FileChanged);
    if (m_atEnd && m_opened.Size > 0 && m_read != m_opened.Size)
        ThrowLengthError(m_read > m_opened.Size);
}

void TFileSource::ThrowLengthError(bool more) const
{
    struct stat info
    {};
    if (::fstat(m_fd, &info) != 0)
        ThrowSystemError(errno);
    // A file written while it is read shows it in its size or modification time; one of the
    // system's files keeps both and holds what it holds.
    if (StampOf(info) != m_opened)
        throw Error(TErrorKind::FileChanged);
    throw Error(TErrorKind::SizeMismatch, {.Number = more ? 1 : -1, .Path = {}, .Text = {}, .Detail = {}});
}

} // namespace quenlark
