// SPDX-License-Identifier: GPL-3.0-or-later
#include "flow/LessonMemory.h"

#include <algorithm>

namespace quenlark {

// Keeps the click record of the running lesson and, at Finish, boils it down to the questions
// missed. BeginLesson and BeginRound empty the record, Presented appends an entry, and clicks
// change the last entry until the next Presented.
void TLessonMemory::BeginLesson()
{
    // Round 0 makes InRound false, and the empty set makes NextOfRound return nothing at once.
    BeginRound({}, 0);
}

void TLessonMemory::BeginRound(std::vector<std::int32_t> questions, std::int32_t round)
{
    // The last lesson's misses are left alone here; they stay readable until Finish or Forget.
    m_shown.clear();
    m_roundQuestions = std::move(questions);
    m_nextOfRound = 0;
    m_round = round;
}

std::optional<std::int32_t> TLessonMemory::NextOfRound() noexcept
{
    if (m_nextOfRound >= m_roundQuestions.size())
        return std::nullopt;
    return m_roundQuestions[m_nextOfRound++];
}

void TLessonMemory::Presented(std::int32_t index)
{
    m_shown.push_back({index, 0, false, {}});
}

void TLessonMemory::WrongClick(std::string_view answer)
{
    // Clicks before the first question of a lesson is shown belong to no question.
    if (m_shown.empty())
        return;
    ++m_shown.back().WrongClicks;
    m_shown.back().WrongPicks.emplace_back(answer);
}

void TLessonMemory::RightClick() noexcept
{
    if (!m_shown.empty())
        m_shown.back().AnsweredRight = true;
}

void TLessonMemory::Finish()
{
    m_lastMissed.clear();
    for (const TShownQuestion &question : m_shown) {
        // Random order may show a question twice: it is missed once.
        if (question.WrongClicks > 0
            && std::find(m_lastMissed.begin(), m_lastMissed.end(), question.Index) == m_lastMissed.end())
            m_lastMissed.push_back(question.Index);
    }
    // Must be copied before m_round is reset below. m_shown is kept, so Shown still answers after
    // the end.
    m_lastRound = m_round;
    m_roundQuestions.clear();
    m_nextOfRound = 0;
    m_round = 0;
}

void TLessonMemory::Forget() noexcept
{
    m_lastMissed.clear();
    m_lastRound = 0;
}

} // namespace quenlark
