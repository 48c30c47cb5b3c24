// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/ImportText.h"
#include "formats/WordList.h"

#include <functional>
#include <optional>
#include <string>

namespace quenlark {

class TFileSource;
class TLessonFlow;

/// Where a file the trainer is to open comes from. The Open command is none of them: it reads every file
/// as a lesson (TLessonFlow::OpenLesson).
enum class TFileOrigin {
    /// The command line, the statistics window's lesson, the editor's "try" and its save.
    Named,
    /// The import command: a file whose content shows no question bank is read in the format of the filter
    /// chosen, if that filter names one to read so; else as a lesson.
    Imported,
    /// Dropped on the window: a file whose content shows no question bank opens only when it is
    /// named as a lesson.
    Dropped,
};

/// Why a file was not opened.
enum class TFileRefusal {
    LessonRunning, ///< a dropped file waits until the lesson has ended or was aborted
    Folder,        ///< a folder was dropped
    NotALesson,    ///< a dropped file is neither a question bank nor named as a lesson
};

/// What opening a file tells the window, and the one thing it asks.
class TFileOpeningDisplay
{
public:
    virtual ~TFileOpeningDisplay() = default;
    /// How the word list at path becomes questions: as the window keeps it, or as the user
    /// chooses, shown the list (read by list, once asked); nothing when the user gives up.
    virtual std::optional<TWordListOptions> ChooseWordList(const std::string &path,
                                                           const std::function<TWordList()> &list) = 0;
    /// The question bank at path opened as the lesson: its questions, and (Problems) everything
    /// that did not come in as it was, the texts a lesson line cuts included.
    virtual void BankOpened(const std::string &path, const TImportResult &imported) = 0;
    /// The file at path was not opened, and why.
    virtual void FileRefused(const std::string &path, TFileRefusal refusal) = 0;
};

/// The one door every file of the user's comes in by, whatever its format: the file is opened
/// once, its kind told by one rule (QuestionBankFormat: the name, then the content), and read
/// once from the same source, a lesson by the flow, a question bank into questions that the
/// flow takes as the lesson (TLessonFlow::OpenImportedLesson, which cuts them as --convert's
/// lesson does).
class TFileOpening final
{
public:
    /// Opens into flow, telling display; an imported true/false question gets the words.
    TFileOpening(TLessonFlow &flow, TFileOpeningDisplay &display, TTrueFalseWords words) noexcept;

    /// Opens the file at path as a lesson or a question bank, as origin says.
    /// @param chosen Imported only: the format of the dialog's filter the file was chosen with,
    ///        when it names one to read a file of no telling content in.
    /// @return whether a file opened: false when it was refused or the user gave up.
    /// @throws what reading the file throws; the lesson open before stays open then.
    bool Open(const std::string &path, TFileOrigin origin, std::optional<TQuestionFormat> chosen = {});

    /// fileName made absolute against the working folder, in bytes: a name that is no valid UTF-8
    /// stays as it is (the command line gives names so).
    static std::string AbsolutePath(const std::string &fileName);

private:
    /// Reads source, the file at path, as format's question bank and opens its questions.
    bool OpenBank(const std::string &path, TFileSource &source, TQuestionFormat format);

    TLessonFlow &m_flow;
    TFileOpeningDisplay &m_display;
    TTrueFalseWords m_words;
};

} // namespace quenlark
