// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "content/LessonState.h"
#include "content/QuestionTable.h"
#include "flow/DueQuestions.h"
#include "flow/LessonDisplay.h"
#include "flow/LessonMemory.h"
#include "formats/LessonFile.h"
#include "history/History.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quenlark {

/// How a review of the questions due today began.
struct TReviewStart
{
    /// The questions the review puts on screen.
    std::int32_t Questions = 0;
    /// Due questions left out because their lesson file was moved, cannot be read or no longer
    /// holds them.
    std::int32_t Missing = 0;
    /// Whether those left out are others than the last review left out (the first time, any):
    /// they are to be named once per change.
    bool MissingChanged = false;
    /// The lesson files of the history that could not be read, and why, once each.
    std::vector<TUnreadLesson> Unread;
};

/// A review of the questions due today over every lesson: which questions it takes and where
/// each comes from, the open lesson kept aside while its questions hold the table, and what it
/// records (each answer to its own lesson's history).
class TReviewRound final
{
public:
    /// Chooses the questions due today from every lesson file that still holds them, most overdue
    /// first, at most limit, and tells start what was found and left out.
    /// @return the questions in the review's order, in UTF-8; none when nothing is due
    std::vector<TLessonQuestion> Choose(THistory &history, std::size_t limit, TReviewStart &start);
    /// Puts the chosen questions in table as one UTF-8 lesson; the open lesson waits aside.
    void Begin(const std::vector<TLessonQuestion> &questions, TQuestionTable &table, TLessonState &state);
    /// Gives the open lesson back to table and state, and forgets the questions chosen.
    void End(TQuestionTable &table, TLessonState &state);
    /// Whether the review holds the table.
    bool Running() const noexcept { return m_running; }
    /// Where question index of the running review stands, remaining questions still to come
    /// after it; none outside a review.
    std::optional<TReviewPosition> Position(std::int32_t index, std::int32_t remaining) const;
    /// Records the questions shown, each to its own lesson's history: one session per lesson file,
    /// in the order the review first showed a question of it, each with like's times, order mode,
    /// round and end.
    void Record(THistory &history, const std::vector<TShownQuestion> &shown, const THistorySession &like) const;

private:
    /// Where each question of the review comes from.
    struct TOrigin
    {
        std::string LessonPath;
        std::string LessonSha256;
        std::int32_t QuestionIndex = 0;
        std::string QuestionText;
        std::string Key;
        std::int32_t Answers = 0;
    };
    std::vector<TOrigin> m_origins;
    bool m_running = false;
    /// The identities of the due questions the last review left out, sorted: named again only
    /// when they change.
    std::vector<std::string> m_missingTold;
    /// The open lesson while the review holds the question table.
    TQuestionTable m_openLesson;
    std::int32_t m_openCount = 0;
    std::int32_t m_openPrevIndex = 0;
};

} // namespace quenlark
