// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace quenlark {

/// How the lines of a text end.
enum class LineEnds {
    /// A line ends at CR; an LF right after it belongs to the line end, any other LF is
    /// an ordinary character. Every text that holds a CR is read this way.
    CarriageReturn,
    /// A line ends at LF: a text with no CR at all but with LFs was written on Unix.
    LineFeed,
    /// CR LF, CR and LF each end a line: the rule of the question banks that are imported.
    /// No lesson or settings file is read this way.
    Any,
};

/// The bytes that ended a line.
enum class LineEnd {
    None, ///< the text ended
    Cr,
    CrLf,
    Lf,
};

/// The whole contents of a regular file as bytes.
/// @throws InOutError when the file cannot be opened or read; Error when it is no regular file
///         (a pipe, a device, a socket) or changed while it was read.
std::string ReadFileBytes(const std::string &path);

/// Whether something that is not a directory exists at path.
bool FileExists(const std::string &path);

/// Replaces the contents of the file at path with bytes, so that the old contents stay
/// whole until the new ones are safely on disk: the bytes go to a temporary file in the
/// same folder, which is flushed and then renamed over path. On failure the temporary
/// file is removed and the old file is left as it was. When path is a symbolic link, the
/// file it leads to is replaced (or created, when the link leads nowhere) and the link stays.
/// The temporary file is called "<file>.<process id>.XXXXXX". A link that leads to anything
/// but a regular file (a folder, a pipe, a device) fails with "File access denied"; a pipe
/// or device at path itself is replaced by the file.
/// @throws InOutError naming the step that failed.
void ReplaceFileContents(const std::string &path, std::string_view bytes);

/// Removes the temporary files that a ReplaceFileContents of path left behind when its
/// process was killed before the rename: those of processes that no longer run. A link at
/// path is followed, as ReplaceFileContents follows it. Nothing else is touched, and a file
/// that cannot be removed is left.
void RemoveLeftoverTemporaries(const std::string &path);

/// Creates the folder at path and its missing parents.
/// @throws InOutError when a folder cannot be made (a regular file in the way, no access).
void CreateFolders(const std::string &path);

/// The byte (Ctrl+Z) that ends a text file's text: whatever follows it is no text.
inline constexpr char kEndMark = 26;

/// Where byte first stands in text; nullptr when it does not. An empty view may have no data
/// at all, which memchr must never be given.
inline const char *FindByte(std::string_view text, char byte) noexcept
{
    return text.empty() ? nullptr : static_cast<const char *>(std::memchr(text.data(), byte, text.size()));
}

/// The text of file bytes: everything before the first byte 26 (Ctrl+Z).
std::string_view TextBeforeEndMark(std::string_view bytes) noexcept;

/// LineFeed when text holds no CR but at least one LF, else CarriageReturn.
LineEnds DetectLineEnds(std::string_view text) noexcept;

/// Reads a whole text line by line, the one way of splitting a text in memory into lines. A line
/// read at the end of the text is empty; that is no error.
class LineReader final
{
public:
    /// Reads the text part of file bytes (TextBeforeEndMark), with the line ends that the text
    /// itself shows (DetectLineEnds): the rule of lesson and settings files.
    explicit LineReader(std::string_view bytes) noexcept;
    /// Reads all of text (a byte 26 is an ordinary character) with the given line ends.
    LineReader(std::string_view text, LineEnds ends) noexcept;

    /// True when no byte is left to read.
    bool AtEnd() const noexcept { return m_pos >= m_text.size(); }

    /// The next line, without its line end; a view into the text given to the constructor.
    std::string_view ReadLine() noexcept;

    LineEnds lineEnds() const noexcept { return m_ends; }

    /// What ended the line that ReadLine returned last.
    LineEnd lastEnd() const noexcept { return m_lastEnd; }

    /// Bytes of the text read so far, line ends included.
    std::size_t position() const noexcept { return m_pos; }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
    LineEnds m_ends;
    LineEnd m_lastEnd = LineEnd::None;
};

} // namespace quenlark
