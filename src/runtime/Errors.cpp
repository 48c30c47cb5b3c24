// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/Errors.h"

#include <cerrno>

namespace quenlark {

namespace {

/// A name for what() of the kinds that carry no text: the kind, not a sentence.
const char *KindName(TErrorKind kind)
{
    // There is no default label, so a compiler that checks switches over enums can warn when a new
    // kind has no name here.
    switch (kind) {
    case TErrorKind::InOut: return "InOut";
    case TErrorKind::Convert: return "Convert";
    case TErrorKind::NotRegularFile: return "NotRegularFile";
    case TErrorKind::FileChanged: return "FileChanged";
    case TErrorKind::SizeMismatch: return "SizeMismatch";
    case TErrorKind::TooManyQuestions: return "TooManyQuestions";
    case TErrorKind::NotInEncoding: return "NotInEncoding";
    case TErrorKind::HistoryDamaged: return "HistoryDamaged";
    case TErrorKind::HistoryBusy: return "HistoryBusy";
    case TErrorKind::HistoryReadOnly: return "HistoryReadOnly";
    case TErrorKind::HistoryUnusable: return "HistoryUnusable";
    case TErrorKind::HistoryNoHome: return "HistoryNoHome";
    case TErrorKind::HistoryNoFolder: return "HistoryNoFolder";
    case TErrorKind::HistoryNoFile: return "HistoryNoFile";
    case TErrorKind::HistoryNewer: return "HistoryNewer";
    case TErrorKind::HistoryNotMoved: return "HistoryNotMoved";
    case TErrorKind::HistoryNotRestarted: return "HistoryNotRestarted";
    case TErrorKind::HistoryLink: return "HistoryLink";
    case TErrorKind::HistoryForeign: return "HistoryForeign";
    case TErrorKind::SameFile: return "SameFile";
    case TErrorKind::WriteFailed: return "WriteFailed";
    case TErrorKind::PackageDamaged: return "PackageDamaged";
    case TErrorKind::PackageTooLarge: return "PackageTooLarge";
    case TErrorKind::PackageTooManyFiles: return "PackageTooManyFiles";
    case TErrorKind::PackageNoCollection: return "PackageNoCollection";
    case TErrorKind::NotMoodleXml: return "NotMoodleXml";
    }
    // Reached only by a value that is none of the enumerators.
    return "Error";
}

std::string NotRegularFileText(const std::string &what)
{
    if (what == "fifo")
        return "Not a regular file: a named pipe (FIFO)";
    if (what == "char")
        return "Not a regular file: a character device";
    if (what == "block")
        return "Not a regular file: a block device";
    if (what == "socket")
        return "Not a regular file: a socket";
    // An empty word, or one not listed above, gets the general text.
    return "Not a regular file";
}

/// The error box's text of the kinds that have always shown the same English text, whatever
/// the interface's language; empty for the kinds the interface words.
std::string SettledText(TErrorKind kind, const TErrorData &data)
{
    // A kind without a case here gets an empty text. That leaves message() empty and makes the
    // constructor fall back on KindName for what().
    switch (kind) {
    case TErrorKind::InOut: return InOutMessage(static_cast<int>(data.Number));
    case TErrorKind::Convert: return "'" + data.Text + "' is not a valid integer value";
    case TErrorKind::NotRegularFile: return NotRegularFileText(data.Text);
    case TErrorKind::FileChanged: return std::string(kFileChangedMessage);
    case TErrorKind::SizeMismatch:
        // Only the sign of Number counts: 1 reads as more bytes, -1 as fewer, and 0 would read as
        // fewer too.
        return data.Number > 0 ? "The file holds more bytes than its size says"
                               : "The file holds fewer bytes than its size says";
    case TErrorKind::TooManyQuestions: return "The lesson has more questions than the trainer can hold";
    default: return {};
    }
}

} // namespace

// data is copied into the second argument, not moved: SettledText reads it as well, and the order
// in which arguments are evaluated is not fixed, so a move could empty Text before it is used.
Error::Error(TErrorKind kind, TErrorData data)
    : Error(kind, data, SettledText(kind, data))
{}

// The base class is initialised before the members, so what() gets its text before message is
// moved away. For SameFile, what() is "SameFile" while message() stays empty.
Error::Error(TErrorKind kind, TErrorData data, std::string message)
    : std::runtime_error(message.empty() ? std::string(KindName(kind)) : message)
    , m_kind(kind)
    , m_data(std::move(data))
    , m_message(std::move(message))
{}

// The system error stays 0 here, by the default argument of the constructor it calls.
InOutError::InOutError(int code)
    : InOutError(code, InOutMessage(code))
{}

// Hands the message over ready-made, so SettledText is not asked. Coded needs this for a number
// whose text must not come from InOutMessage.
InOutError::InOutError(int code, std::string message, int systemError)
    : Error(TErrorKind::InOut, {.Number = code, .Path = {}, .Text = {}, .Detail = {}}, std::move(message))
    , m_code(code)
    , m_systemError(systemError)
{}

// Number takes the errno that the cause kept, not its I/O code: a cause from FromErrno(ENOSPC) has
// code 101, but Number becomes ENOSPC. A cause made from a bare code gives 0. The cause's own text
// is not carried over, and message() is empty.
WriteError::WriteError(const InOutError &cause, std::string path, std::string what)
    : Error(TErrorKind::WriteFailed,
            {.Number = cause.systemError(), .Path = std::move(path), .Text = std::move(what), .Detail = {}})
{}

ConvertError::ConvertError(std::string_view text)
    : Error(TErrorKind::Convert, {.Number = 0, .Path = {}, .Text = std::string(text), .Detail = {}})
{}

SameFileError::SameFileError()
    : Error(TErrorKind::SameFile)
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
    InOutError error = Coded(err);
    // Set afterwards because the errors from Coded still have a system error of 0. With EACCES the
    // result has code 5 and systemError() EACCES.
    error.m_systemError = err;
    return error;
}

InOutError InOutError::Coded(int err)
{
    // Several system errors share one code, so the exact reason can be told only from
    // systemError(): EROFS and EISDIR both read "File access denied".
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
    // A used-up quota counts as a full disk. The case is compiled only where the platform defines
    // EDQUOT.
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
