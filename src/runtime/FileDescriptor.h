// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace quenlark {

/// Writes all of bytes to fd, again where a signal cut a write short.
/// @throws InOutError for a failed write (ENOSPC for one that wrote nothing)
void WriteAll(int fd, std::string_view bytes);

/// An open file descriptor, closed when the holder goes (a failure of that close is not told:
/// Close first where it matters).
class TFileDescriptor final
{
public:
    /// Takes fd, which may be negative (none).
    explicit TFileDescriptor(int fd) noexcept
        : m_fd(fd)
    {}
    ~TFileDescriptor();
    TFileDescriptor(const TFileDescriptor &) = delete;
    TFileDescriptor &operator=(const TFileDescriptor &) = delete;

    int Get() const noexcept { return m_fd; }

    /// Writes all of bytes, again where a signal cut a write short.
    /// @throws InOutError for a failed write (ENOSPC for one that wrote nothing)
    void Write(std::string_view bytes) const { WriteAll(m_fd, bytes); }

    /// Closes now, telling the failure of the close itself.
    /// @throws InOutError when the close fails
    void Close();

private:
    int m_fd;
};

} // namespace quenlark
