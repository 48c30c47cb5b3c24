// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "content/LessonCheck.h"
#include "content/QuestionDisplay.h"
#include "formats/ImportText.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quenlark {

/// Menu commands whose enabled state follows the lesson.
enum class TCommand {
    OpenCommand,           ///< opens a lesson file
    ParametersCommand,     ///< the lesson's parameters: order and number of questions
    StartCommand,          ///< starts the lesson
    AbortCommand,          ///< aborts the running lesson
    PreviousAnswerCommand, ///< shows the answer to the previous question
    RepeatMistakesCommand, ///< a round over the last lesson's mistakes
    SaveMistakesCommand,   ///< saves the last lesson's mistakes as a lesson file
    StatisticsCommand,     ///< the statistics window
    EditorCommand,         ///< the lesson editor: a lesson file is edited only while no lesson runs
    ReviewCommand,         ///< the review of the questions due today: on when the last count found
                           ///< any and no lesson runs
    LessonSummaryCommand,  ///< the summary of the lesson or round that ended last, until the next starts
    ImportCommand,         ///< opens a question bank or a lesson as the lesson: on and off with Open
};

/// The score panel's values.
enum class TScoreLabel {
    RightCountLabel,     ///< questions answered right
    WrongCountLabel,     ///< wrong answers
    AttemptCountLabel,   ///< answers given
    RemainingCountLabel, ///< questions still to come
};

/// What an information box tells. The window puts it in words.
enum class TNoticeKind {
    LessonAborted,     ///< the running lesson was aborted
    LessonProblems,    ///< the lesson opened, but breaks the lesson format: Problems, ProblemCount
    ImportProblems,    ///< not all of a question file went into the lesson as it was: Format,
                       ///< ImportProblems, ProblemCount
    HistoryMovedAside, ///< the damaged history went to Path; lessons are recorded in Other again
};

struct TNotice
{
    TNoticeKind Kind = TNoticeKind::LessonAborted;
    /// The first problems of a lesson (as many as the box names).
    std::vector<TLessonProblem> Problems;
    /// The first problems of a question file (as many as the box names).
    std::vector<TImportProblem> ImportProblems;
    TQuestionFormat Format = TQuestionFormat::Lesson;
    /// How many problems there are in all.
    std::int64_t ProblemCount = 0;
    /// The file whose problems these are; the history file a damaged one was moved to.
    std::string Path;
    std::string Other;
};

/// Where the question on screen stands in a review of the questions due today.
struct TReviewPosition
{
    /// 1 for the review's first question; 0 while no review runs.
    std::int32_t Index = 0;
    /// How many questions the review holds.
    std::int32_t Count = 0;
    /// The lesson file the question comes from, as its path was recorded.
    std::string LessonPath;
    bool operator==(const TReviewPosition &) const = default;
};

/// What the lesson flow needs of the main window, beyond presenting a question.
/// The window is told what to show; it is never asked.
class TLessonDisplay : public TQuestionDisplay
{
public:
    /// The window caption; text holds a file path in the file system's own encoding.
    virtual void SetCaption(std::string_view text) = 0;
    /// A score value, as plain decimal text.
    virtual void SetScoreText(TScoreLabel label, std::string_view text) = 0;
    virtual void SetAnswerButtonEnabled(int slot, bool enabled) = 0;
    virtual void SetCommandEnabled(TCommand command, bool enabled) = 0;
    /// Shows a modal information box and returns when it is closed.
    virtual void ShowNotice(const TNotice &notice) = 0;
    /// Shows the result dialog modally and returns when it is closed.
    virtual void ShowResultDialog(std::int32_t right, std::int32_t wrong, std::int32_t attempts) = 0;
    /// Tells that a review runs and where its question comes from; a position of Index 0 tells
    /// that none runs.
    virtual void SetReviewPosition(const TReviewPosition &position) = 0;
};

} // namespace quenlark
