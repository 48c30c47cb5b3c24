// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenlark {

/// A question as the running lesson showed it.
struct TShownQuestion
{
    std::int32_t Index = 0;
    std::int32_t WrongClicks = 0;
    bool AnsweredRight = false;
    /// The answers clicked wrong, in the order clicked, as the slots showed them (lesson bytes):
    /// a further click on a struck answer is there again.
    std::vector<std::string> WrongPicks;
};

/// What the trainer remembers of its lessons: the questions the running lesson has shown and
/// how each was answered, the questions the last lesson missed, and the questions of a round
/// that goes over a chosen set (the mistakes, or the hardest questions) once each.
///
/// A question is missed when it got at least one wrong click while it was on screen.
class TLessonMemory final
{
public:
    /// A lesson as the settings have it begins: the questions come from the order mode.
    void BeginLesson();
    /// A round over these question indices, in this order, begins. round is 1 for the first
    /// round after a lesson or a drill, and one more for each round after it.
    void BeginRound(std::vector<std::int32_t> questions, std::int32_t round);

    /// Whether the running lesson is a round over a set of questions.
    bool InRound() const noexcept { return m_round > 0; }
    std::int32_t Round() const noexcept { return m_round; }
    /// The next question of the round; nothing once each has been drawn.
    std::optional<std::int32_t> NextOfRound() noexcept;

    /// A question was put on screen.
    void Presented(std::int32_t index);
    /// The question on screen got a wrong click on the answer that shows answer.
    void WrongClick(std::string_view answer);
    /// The question on screen was answered right.
    void RightClick() noexcept;

    /// The running lesson ended or was aborted: its misses become the last lesson's misses.
    void Finish();
    /// A new lesson file was opened: the misses of the old one name other questions.
    void Forget() noexcept;

    /// The questions of the running lesson in the order shown.
    const std::vector<TShownQuestion> &Shown() const noexcept { return m_shown; }
    /// The distinct questions the last finished lesson missed, in the order it first showed them.
    const std::vector<std::int32_t> &LastMissed() const noexcept { return m_lastMissed; }
    /// The round of the last finished lesson (0 when it was a lesson as the settings have it).
    std::int32_t LastRound() const noexcept { return m_lastRound; }

private:
    std::vector<TShownQuestion> m_shown;
    std::vector<std::int32_t> m_roundQuestions;
    std::size_t m_nextOfRound = 0;
    std::int32_t m_round = 0;

    std::vector<std::int32_t> m_lastMissed;
    std::int32_t m_lastRound = 0;
};

} // namespace quenlark
