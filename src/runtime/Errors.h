// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quenlark {

/// What failed. The interface puts each kind in words (src/ui for the window, src/app for the
/// command line), but for the failures of reading and converting: their texts are the same
/// everywhere, and this is the one list of them (see Error::message).
enum class TErrorKind {
    InOut,               ///< a file operation, by the program's I/O error code (Number)
    Convert,             ///< a text (Text) that is not an integer
    NotRegularFile,      ///< Text names what the file is: "fifo", "char", "block", "socket" or empty
    FileChanged,         ///< the file changed while it was read
    SizeMismatch,        ///< unchanged, the file held more (Number 1) or fewer (Number -1) bytes than its size
    TooManyQuestions,    ///< the lesson has more questions than the table can hold
    NotInEncoding,       ///< question Number holds characters that Windows-1251 has no byte for
    HistoryDamaged,      ///< the history file Path is damaged; lessons are not recorded
    HistoryBusy,         ///< the history file Path stayed locked Number seconds
    HistoryReadOnly,     ///< the history file Path is read-only
    HistoryUnusable,     ///< SQLite failed on the history file Path: at step Text with Detail
    HistoryNoHome,       ///< no home folder to keep the history in
    HistoryNoFolder,     ///< the history folder Path cannot be made; Number is the I/O error code
    HistoryNoFile,       ///< the history file Path cannot be made; Number is the I/O error code
    HistoryNewer,        ///< the history file Path was written by a newer version
    HistoryNotMoved,     ///< the damaged Path cannot be moved to Text; Number is the I/O error code
    HistoryNotRestarted, ///< no new history can be started at Path
    HistoryLink,         ///< the history file Path is a symbolic link, which is never followed
    HistoryForeign,      ///< the file Path is another program's database, left as it is
    SameFile,            ///< a write would replace the file that is read or the open lesson
    WriteFailed,         ///< the file Path (Text "backup": the editor's backup of a lesson) was not
                         ///< written; Number is the system's error (errno), 0 when what stands at
                         ///< Path is no regular file nor a link to one
    PackageDamaged,      ///< an Anki package is no zip or its collection no SQLite file it reads (Detail: why)
    PackageTooLarge,     ///< an Anki package's collection unpacks to more than Number bytes (a zip bomb)
    PackageTooManyFiles, ///< an Anki package holds more than Number files
    PackageNoCollection, ///< an Anki package holds no collection (collection.anki2, .anki21 or .anki21b)
    NotMoodleXml,        ///< an XML file read as a Moodle quiz whose root element is Text, not "quiz"
};

/// What a failure names, as far as its kind uses it.
struct TErrorData
{
    std::int64_t Number = 0;
    std::string Path;
    std::string Text;
    std::string Detail;
};

/// A failure that the user is told about. The application-level handler is the only place that
/// catches it and puts it in words.
class Error : public std::runtime_error
{
public:
    explicit Error(TErrorKind kind, TErrorData data = {});

    TErrorKind kind() const noexcept { return m_kind; }
    const TErrorData &data() const noexcept { return m_data; }

    /// The text of a failed file operation, number conversion or reading (InOut, Convert,
    /// NotRegularFile, FileChanged, SizeMismatch, TooManyQuestions); unlike what(), it may hold NUL bytes (a
    /// settings line can). Empty for the other kinds, which only the interface words.
    const std::string &message() const noexcept { return m_message; }

protected:
    Error(TErrorKind kind, TErrorData data, std::string message);

private:
    TErrorKind m_kind;
    TErrorData m_data;
    std::string m_message;
};

/// A failed file operation, named by the program's I/O error code:
/// 2 "File not found", 3 "Invalid filename", 4 "Too many open files", 5 "File access denied",
/// 100 "Read beyond end of file", 101 "Disk full", 106 "Invalid numeric input",
/// any other code "I/O error <code>".
class InOutError final : public Error
{
public:
    explicit InOutError(int code);

    /// The error for a system error number (errno). Numbers that have no name of their own
    /// read "I/O error <errno>".
    static InOutError FromErrno(int err);

    int code() const noexcept { return m_code; }
    /// The system error number the error was made from (FromErrno), or 0.
    int systemError() const noexcept { return m_systemError; }

private:
    InOutError(int code, std::string message, int systemError = 0);
    /// The error of FromErrno before it keeps err.
    static InOutError Coded(int err);

    int m_code;
    int m_systemError;
};

/// A file of the user's that was not written, naming the file and why; what failed is cause.
class WriteError final : public Error
{
public:
    /// what: "backup" for the editor's backup of a lesson, else empty.
    WriteError(const InOutError &cause, std::string path, std::string what = {});
};

/// A text that is not a valid integer: "'<text>' is not a valid integer value".
class ConvertError final : public Error
{
public:
    explicit ConvertError(std::string_view text);
};

/// The message of a file that changed while it was read.
inline constexpr std::string_view kFileChangedMessage = "The file changed while it was read";

/// A write that would replace a file that must be kept: the file being read or the open lesson.
class SameFileError final : public Error
{
public:
    SameFileError();
};

/// The message that an I/O error code stands for.
std::string InOutMessage(int code);

/// Throws the InOutError for a system error number.
[[noreturn]] void ThrowSystemError(int err);

} // namespace quenlark
