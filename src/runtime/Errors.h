// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace quenlark {

/// A failure that the user is told about. Its message is the text of the error box;
/// the application-level handler is the only place that catches it.
class Error : public std::runtime_error
{
public:
    explicit Error(std::string message)
        : std::runtime_error(message)
        , m_message(std::move(message))
    {}

    /// The whole message; unlike what(), it may hold NUL bytes (a settings line can).
    const std::string &message() const noexcept { return m_message; }

private:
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

private:
    InOutError(int code, std::string message);

    int m_code;
};

/// A text that is not a valid integer: "'<text>' is not a valid integer value".
class ConvertError final : public Error
{
public:
    explicit ConvertError(std::string_view text);
};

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
