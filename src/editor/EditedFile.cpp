// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/EditedFile.h"

#include "formats/QuestionFormats.h"

#include <utility>

namespace quenlark {

// The file is read before either member changes, so a read that throws leaves the path and stamp
// of the earlier file in force.
TEditedFile::TOpened TEditedFile::Open(const std::string &path, const TTrueFalseWords &words)
{
    std::vector<TImportProblem> imported;
    TOpenedLesson lesson = OpenLessonDocument(path, words, &imported);
    if (IsLessonFileName(path)) {
        m_path = path;
        m_stamp = lesson.Stamp;
    } else {
        // With the path gone, Reload answers Nothing, and with the stamp gone, the next Save
        // expects nothing of its target.
        Forget();
    }
    return {std::move(lesson.Document), std::move(imported)};
}

void TEditedFile::Forget() noexcept
{
    m_path.clear();
    m_stamp.reset();
}

TSaveFound TEditedFile::Save(const std::string &path, std::string_view bytes, bool over)
{
    // Left empty, this makes SaveLessonFile skip its comparison, as for a save to a file other
    // than the open one or one with over set.
    std::optional<TFileStamp> expected;
    if (m_stamp && !over) {
        if (path == m_path) {
            expected = m_stamp;
        } else if (const auto identity = FileIdentity(path);
                   identity && identity->first == TFileIdentity {m_stamp->Device, m_stamp->Inode}) {
            // The open file by another name.
            expected = m_stamp;
        }
    }
    const TSaveResult result = SaveLessonFile(path, bytes, expected);
    // The early returns keep the old path and stamp, so saving again without over is compared with
    // the same stamp, not with what was found.
    switch (result.Found) {
    case TFileChange::Unchanged: break;
    case TFileChange::Removed: return TSaveFound::Removed;
    case TFileChange::Changed:
    case TFileChange::Replaced: return TSaveFound::Changed;
    }
    m_path = path;
    // The stamp of the file just written replaces the old one, or the next save would take the
    // editor's own write for another program's change.
    m_stamp = result.Stamp;
    return TSaveFound::Saved;
}

std::vector<TChangedFileAnswer> TEditedFile::Answers(TSaveFound found)
{
    switch (found) {
    case TSaveFound::Saved: break;
    case TSaveFound::Changed:
        return {TChangedFileAnswer::BackToEditing, TChangedFileAnswer::SaveOver, TChangedFileAnswer::SaveElsewhere,
                TChangedFileAnswer::Reload};
    case TSaveFound::Removed:
        return {TChangedFileAnswer::BackToEditing, TChangedFileAnswer::SaveOver, TChangedFileAnswer::SaveElsewhere};
    }
    return {};
}

TReloadStep TEditedFile::Reload(bool unsavedEdits) const noexcept
{
    // The path is tested first: without a file to read, unsaved edits raise no question.
    if (m_path.empty())
        return TReloadStep::Nothing;
    return unsavedEdits ? TReloadStep::AskToDropEdits : TReloadStep::Read;
}

} // namespace quenlark
