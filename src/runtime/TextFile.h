// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <sys/types.h>

struct stat;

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

/// What a file was when it was read or written, to tell later whether something else wrote it
/// since: which file it is (device and inode), its size and its modification time to the
/// nanosecond.
struct TFileStamp
{
    dev_t Device = 0;
    ino_t Inode = 0;
    std::int64_t Size = 0;
    /// Nanoseconds since 1970.
    std::int64_t Modified = 0;

    friend bool operator==(const TFileStamp &, const TFileStamp &) = default;
};

/// The stamp of what stat or fstat found.
TFileStamp StampOf(const struct stat &info) noexcept;

/// The stamp of the file that a descriptor is open on.
/// @throws InOutError when the file cannot be looked at.
TFileStamp StampOfOpenFile(int fd);

/// How the file at a path stands against a stamp taken from it earlier.
enum class TFileChange {
    Unchanged,
    /// The same file, but its size or modification time differ: it was written.
    Changed,
    /// Another file stands at the path (another inode or device): it was replaced, as by a
    /// rename over it.
    Replaced,
    /// Nothing stands at the path any more (a link there leads nowhere).
    Removed,
};

/// Whether the file at path (links followed) is still the one stamp was taken from.
/// @throws InOutError when path cannot be looked up for any other reason (a link loop, no access).
TFileChange FileChangeSince(const std::string &path, const TFileStamp &stamp);

/// The whole contents of a regular file as bytes.
/// @throws InOutError when the file cannot be opened or read; Error when it is no regular file
///         (a pipe, a device, a socket) or changed while it was read.
std::string ReadFileBytes(const std::string &path);

/// A file's bytes and the stamp of the file they came from.
struct TFileContents
{
    std::string Bytes;
    TFileStamp Stamp;
};

/// The whole contents of a regular file, as ReadFileBytes reads them, with the stamp taken from
/// the descriptor they were read through, so that it is that file's whatever happens at its name
/// meanwhile.
/// @throws as ReadFileBytes.
TFileContents ReadFileContents(const std::string &path);

/// Whether something that is not a directory exists at path.
bool FileExists(const std::string &path);

/// Replaces the contents of the file at path with bytes, so that the old contents stay
/// whole until the new ones are safely on disk: the bytes go to a temporary file in the
/// same folder (see TPendingFile), which is flushed and then renamed over path. On failure the
/// temporary file is removed and the old file is left as it was. When path is a symbolic link, the
/// file it leads to is replaced (or created, when the link leads nowhere) and the link stays.
/// A link that leads to anything but a regular file (a folder, a pipe, a device) fails with "File
/// access denied"; a pipe or device at path itself is replaced by the file. The settings file's
/// writer alone: every file of the user's is written with WriteFile.
/// @throws InOutError naming the step that failed.
void ReplaceFileContents(const std::string &path, std::string_view bytes);

/// Which file a path stands for: its device and inode, links followed.
struct TFileIdentity
{
    dev_t Device = 0;
    ino_t Inode = 0;

    friend bool operator==(const TFileIdentity &, const TFileIdentity &) = default;
};

/// The identity and permission bits of the file at path, links followed; nothing when there is none.
/// @throws InOutError when path cannot be looked up for any other reason (a link loop, no access).
std::optional<std::pair<TFileIdentity, mode_t>> FileIdentity(const std::string &path);

/// Who owns a file: its user and group.
struct TFileOwner
{
    uid_t User = 0;
    gid_t Group = 0;

    friend bool operator==(const TFileOwner &, const TFileOwner &) = default;
};

/// The owner of the file at path, links followed; nothing when there is none.
/// @throws InOutError when path cannot be looked up for any other reason.
std::optional<TFileOwner> FileOwner(const std::string &path);

/// How WriteFile treats what it finds at its path, besides the rules every write keeps: only
/// a regular file or nothing is replaced (a folder, a pipe, a device or a socket is left and is
/// an error), and a link is followed only to a regular file (a dangling link or a link to
/// anything else is an error).
struct TWriteRules
{
    /// A link at the path is itself replaced by the file, never followed: a backup must not
    /// write wherever somebody else's link points.
    bool ReplaceLink = false;
    /// The permission bits the file gets, whatever it had; without them a file that is replaced
    /// keeps its own bits and a new one gets 0666 less the umask. Set-id bits are never given.
    std::optional<mode_t> Mode;
    /// A file that must not be replaced (the file being read, the open lesson): writing onto it
    /// through any name fails with SameFileError.
    std::optional<TFileIdentity> Keep;
    /// The owner and group the file gets where this user may give them (the superuser always
    /// may), whatever it had: a lesson's backup is the lesson owner's. Without them a file that is
    /// replaced keeps its own, and a new one is this user's.
    std::optional<TFileOwner> Owner;
};

/// A file written beside its path but not yet in its place: the bytes are on disk in an unnamed
/// file of the same folder (O_TMPFILE), and Commit gives it the path's name: a new file by a link
/// straight to it, a file that stands by a rename from the temporary name
/// "<file>.quenlark-<process id>.XXXXXX.tmp", linked just before. Until then nothing at the path has
/// changed, and a run killed before Commit leaves nothing; where a folder has no unnamed files the
/// temporary has its name from the start. The temporary is removed when the object goes without
/// Commit, or when Commit fails. Leftovers of killed runs that wrote the same file are removed
/// first (RemoveLeftoverTemporaries). A replaced file keeps its owner and group where this user
/// may give them (always for the superuser), so that a rewrite never hands a file to another user.
class TPendingFile final
{
public:
    /// @throws InOutError naming the step that failed, or for what stands at path (code 5 for
    ///         anything but a regular file or nothing, the system's error for a dangling link or a loop);
    ///         SameFileError when path is rules.Keep.
    TPendingFile(const std::string &path, std::string_view bytes, const TWriteRules &rules = {});
    /// The same with the bytes still to come through Write: a file written as a stream.
    TPendingFile(const std::string &path, const TWriteRules &rules);
    ~TPendingFile();
    TPendingFile(const TPendingFile &) = delete;
    TPendingFile &operator=(const TPendingFile &) = delete;

    /// Appends bytes to the temporary file.
    /// @throws InOutError when the write fails; the temporary file is then removed.
    void Write(std::string_view bytes);
    /// Empties the temporary file, to write it again from its start.
    /// @throws InOutError when that fails; the temporary file is then removed.
    void Restart();

    /// Puts the file in its place, once it is safely on disk.
    /// @throws InOutError when the flush or the rename fails; the temporary file is then removed.
    void Commit();

    /// The stamp of the file written, taken from its descriptor once its bytes were on disk; it
    /// stays the file's own in its place, since a rename keeps the inode, size and time.
    const TFileStamp &Stamp() const noexcept { return m_stamp; }

private:
    /// Closes and removes the temporary file.
    void Discard() noexcept;
    /// Puts the bytes written so far on disk and takes the file's stamp.
    void Sync();

    /// The settings file's writer, whose path and checks are its own.
    friend void ReplaceFileContents(const std::string &path, std::string_view bytes);
    struct TResolved
    {};
    /// A file written at target, whose links are followed already; old is what stands there, or
    /// nullptr for a new file.
    TPendingFile(TResolved, std::string target, const struct stat *old, const TWriteRules &rules);
    /// Makes the temporary file for target, with its mark, owner and mode.
    void Open(std::string target, const struct stat *old, const TWriteRules &rules);

    std::string m_target;
    /// The temporary file's name, once it has one; empty while it is unnamed.
    std::string m_temporary;
    /// Whether nothing stood at the target when the file was begun.
    bool m_new = false;
    int m_fd = -1;
    TFileStamp m_stamp;
};

/// Writes bytes to the file at path with TPendingFile and its rules.
void WriteFile(const std::string &path, std::string_view bytes, const TWriteRules &rules = {});

/// Removes the temporary files that a write of path (TPendingFile, ReplaceFileContents) left
/// behind when its process was killed before the rename: regular files of processes that no longer
/// run, each with the temporary's marked name and its extended attribute naming path's file. A link
/// at path is followed, as the writers follow it. Nothing else is touched: no file of another name,
/// none without the attribute (nor on a file system that keeps none), never keep; a file that
/// cannot be removed is left.
void RemoveLeftoverTemporaries(const std::string &path, const std::optional<TFileIdentity> &keep = std::nullopt);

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
