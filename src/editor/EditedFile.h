// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/LessonDocument.h"
#include "formats/ImportText.h"
#include "runtime/TextFile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenlark {

/// What a save found at the file it was to write.
enum class TSaveFound : std::uint8_t {
    /// The lesson was written; the file is now the one the editor saves to.
    Saved,
    /// Another program wrote the file or put another in its place since the editor read or saved
    /// it: nothing was written.
    Changed,
    /// Another program removed or renamed the file: nothing was written.
    Removed,
};

/// What the teacher may choose when a save found the file changed or removed.
enum class TChangedFileAnswer : std::uint8_t {
    BackToEditing,
    SaveOver,
    SaveElsewhere,
    /// Read the file as the other program left it; only for a file that is still there.
    Reload,
};

/// What reading the open file again takes.
enum class TReloadStep : std::uint8_t {
    /// No file to read: a new lesson or a question bank.
    Nothing,
    /// Edits made since the last save go: the teacher is asked first.
    AskToDropEdits,
    Read,
};

/// The file that the lesson in the editor was read from and is saved to. It keeps the file as
/// the editor read or saved it last, so that nothing another program wrote meanwhile is saved
/// over unasked, and it decides what the editor asks the teacher: the window asks and shows.
/// Paths are absolute, in the bytes the file system spells them with.
class TEditedFile final
{
public:
    /// A file read into the editor.
    struct TOpened
    {
        TLessonDocument Document;
        /// For a question bank, what did not come in as it was (OpenLessonDocument).
        std::vector<TImportProblem> Imported;
    };

    /// Reads a file by its format (OpenLessonDocument). A file named as a lesson file becomes the
    /// file saved to; any other (a question bank, a lesson in a file of another name) is saved
    /// under a name the teacher gives.
    /// @throws InOutError when the file cannot be read; the file saved to then stays as it was.
    TOpened Open(const std::string &path, const TTrueFalseWords &words);
    /// A new lesson, saved under a name the teacher gives.
    void Forget() noexcept;

    /// The file saved to; empty for none.
    const std::string &Path() const noexcept { return m_path; }

    /// Saves lesson bytes to path (SaveLessonFile). A save onto the file read or saved last, by
    /// its name or another (Save As, a link), expects it as the editor left it, unless the
    /// teacher chose to save over what is there.
    /// @throws InOutError when the file cannot be looked up or written.
    TSaveFound Save(const std::string &path, std::string_view bytes, bool over = false);

    /// What the teacher may answer to what a save found: reading the file again only while
    /// there is one; nothing for a lesson saved.
    static std::vector<TChangedFileAnswer> Answers(TSaveFound found);
    /// What reading the file again takes with or without unsaved edits.
    TReloadStep Reload(bool unsavedEdits) const noexcept;

private:
    std::string m_path;
    /// The file at m_path when the editor read or saved it last.
    std::optional<TFileStamp> m_stamp;
};

} // namespace quenlark
