// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/FileDescriptor.h"

#include "runtime/Errors.h"

#include <unistd.h>

#include <cerrno>

namespace quenlark {

// Gives a descriptor one owner and writes to it in full; errors from closing surface only through
// Close, never the destructor.
TFileDescriptor::~TFileDescriptor()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            ThrowSystemError(written < 0 ? errno : ENOSPC);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void TFileDescriptor::Close()
{
    const int fd = m_fd;
    // Cleared before the close, so the destructor won't close the same number again if this
    // throws.
    m_fd = -1;
    if (::close(fd) != 0)
        ThrowSystemError(errno);
}

} // namespace quenlark
