// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/ByteSource.h"
#include "runtime/TextFile.h"

#include <cstdint>
#include <memory>
#include <string>

#include <sys/types.h>

namespace quenlark {

/// How far a file is read past the size it showed when it was opened.
enum class TFileLength {
    /// A file that shows size 0 is read to its end, whatever it holds (the system's own files
    /// show 0 and hold text); any other no further than its size. What the user opens is read so.
    AnyWhenUnsized,
    /// Never past its size: a byte beyond it, even of a file that showed 0, is an error. What is
    /// read unasked (the lessons of the history) or by a command that must end is read so, since
    /// some of the system's files never end (/proc/self/pagemap).
    AtMostItsSize,
};

/// A regular file read through a buffer of a fixed size, so that reading it takes the same
/// memory whatever its size.
///
/// Only a regular file is opened: a named pipe, a device or a socket is refused before
/// anything is read, since reading one may wait for ever or never end. A file that is changed
/// while it is read (it grows, shrinks or is written) is an error, found at the latest by
/// Finish; a file replaced by another one (renamed over) is read as it was when it was opened.
/// A file that, unchanged, holds more or fewer bytes than its size says (a file of the system's,
/// such as those of /sys, which show 4096) is an error of its own kind, SizeMismatch.
class TFileSource final : public TByteSource
{
public:
    /// The size of the buffer.
    static constexpr std::size_t kBufferSize = std::size_t {1} << 16;

    /// Opens the file at path, to be read as far as length says.
    /// @throws InOutError when it cannot be opened (a folder is "File access denied"); Error
    ///         naming the kind of file when it is no regular file.
    explicit TFileSource(const std::string &path, TFileLength length = TFileLength::AnyWhenUnsized);
    ~TFileSource() override;
    TFileSource(const TFileSource &) = delete;
    TFileSource &operator=(const TFileSource &) = delete;

    /// @throws InOutError when a read fails; Error when the file grew past its size
    ///         (FileChanged) or holds more than its size, unchanged, where that is not read
    ///         (SizeMismatch).
    std::string_view Next() override;
    /// @throws InOutError when the file cannot be read from its start again.
    void Rewind() override;
    /// @throws Error when the file's size or modification time differ from those it had
    ///         when it was opened (FileChanged), or when, unchanged, it held fewer bytes than
    ///         its size (SizeMismatch).
    void Finish() override;

    /// The file's size when it was opened.
    std::int64_t Size() const noexcept { return m_opened.Size; }

    /// What the file was when it was opened; Finish tells whether it still is.
    const TFileStamp &Stamp() const noexcept { return m_opened; }

private:
    /// The error of a file that yielded another number of bytes than its size: FileChanged when
    /// it is no longer what it was, else SizeMismatch (more when more is true).
    [[noreturn]] void ThrowLengthError(bool more) const;

    int m_fd = -1;
    TFileLength m_length;
    std::unique_ptr<char[]> m_buffer;
    /// What the file was when it was opened.
    TFileStamp m_opened;
    /// Bytes read since the start or the last Rewind.
    std::int64_t m_read = 0;
    bool m_atEnd = false;
};

} // namespace quenlark
