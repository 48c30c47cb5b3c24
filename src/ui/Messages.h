// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The words of the window: what the core reports as kinds and data, put in sentences. The
// texts are Russian, and translated through tr() (context "Messages").

#include "content/LessonCheck.h"
#include "flow/DueQuestions.h"
#include "flow/LessonDisplay.h"
#include "formats/ImportText.h"
#include "runtime/Errors.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace quenlark {

/// The error box's message for a failure (without the full stop the box may add).
QString ErrorMessage(const Error &error);

/// What is wrong with a question of a lesson.
QString DescribeProblemRu(const TLessonProblem &problem);

/// The information box after opening a lesson that breaks the format: the problems given (the
/// first of them) and how many there are in all.
QString ProblemSummary(std::span<const TLessonProblem> problems, std::int64_t problemCount);

/// The window's name of the kind of round an order mode of the history stands for (kMistakesOrder,
/// kReviewOrder…): "Повторение ошибок", and "Урок" for a lesson from the settings.
QString RoundName(std::string_view orderMode);

/// The end of a list that shows only its first entries, "…и ещё 3": more is how many are not shown.
QString MoreText(std::int64_t more);

/// The first shown problems of a report, for the box after opening, and how many there are in all.
QString ProblemSummary(const TLessonReport &report, std::size_t shown);

/// The information box after importing a question file: the problems given (the first of
/// them) and how many there are in all.
QString ImportSummary(TQuestionFormat format, std::span<const TImportProblem> problems, std::int64_t problemCount);

/// One problem of an import as the window lists it: "строка 12: пропущено — …".
QString ImportProblemLine(const TImportProblem &problem);

/// An information box of the lesson flow.
QString NoticeText(const TNotice &notice);

/// What a review says of the due questions it could not find: "3 вопроса не найдены: …" (the
/// Russian plural forms come from the Russian translation, which the ui library loads itself).
QString MissingQuestionsText(std::int32_t count);

/// The review's place and the file name of the lesson its question comes from, "Повторение 3 из 9 ·
/// russian-english.qk"; empty while no review runs.
QString ReviewPositionText(const TReviewPosition &position);

/// The notice at start-up that questions are due, and the key that starts their review.
QString DueTodayText(std::int64_t due);

/// A line for each lesson file of the history that could not be read, naming it and why.
QString UnreadLessonsText(const std::vector<TUnreadLesson> &lessons);

/// The problems as lines "вопрос N, строка L: …", the first shown of them, and how many more.
QString ProblemListRu(const std::vector<TLessonProblem> &problems, std::size_t shown);

/// The changes that saving makes (cut lines, short last questions filled up) as lines, the
/// first shown of them, and how many more.
QString WriteChangesRu(const std::vector<TLessonProblem> &changes, std::size_t shown);

/// What the notice of saved mistakes adds when slashes of a bank's questions became line breaks:
/// nothing for none.
QString MistakesSlashesText(std::int64_t slashes);

/// What did not come into a lesson from the bank fileName as it was: its count, the first shown of
/// the problems as lines "строка L: …", and how many more.
QString ImportChangesText(const QString &fileName, const std::vector<TImportProblem> &problems, std::size_t shown);

/// The answers a true/false question imported from a question bank gets in its lesson:
/// lesson content, in the learners' language.
TTrueFalseWords ImportedTrueFalseWords() noexcept;
} // namespace quenlark
