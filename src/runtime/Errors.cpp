// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/Errors.h"

#include <cerrno>

namespace quenlark {

InOutError::InOutError(int code)
    : InOutError(code, InOutMessage(code))
{}

InOutError::InOutError(int code, std::string message)
    : Error(std::move(message))
    , m_code(code)
{}

ConvertError::ConvertError(std::string_view text)
    : Error("'" + std::string(text) + "' is not a valid integer value")
{}

SameFileError::SameFileError()
    : Error("The file to write is the file that is read")
{}

std::string InOutMessage(int code)
{
    switch (code) {
    case 2: return "File not found";
    case 3: return "Invalid filename";
    case 4: return "Too many open files";
    case 5: return "File access denied";
    case 100: return "Read beyond end of file";
    case 101: return "Disk full";
    case 106: return "Invalid numeric input";
    default: return "I/O error " + std::to_string(code);
    }
}

InOutError InOutError::FromErrno(int err)
{
    switch (err) {
    case ENOENT: return InOutError(2);
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL: return InOutError(3);
    case EMFILE:
    case ENFILE: return InOutError(4);
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return InOutError(5);
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return InOutError(101);
    default:
        // Not through InOutMessage: EIO is 5, which would read "File access denied".
        return InOutError(err, "I/O error " + std::to_string(err));
    }
}

void ThrowSystemError(int err)
{
    throw InOutError::FromErrno(err);
}

} // namespace quenlark
