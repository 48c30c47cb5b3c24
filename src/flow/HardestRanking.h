// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "content/QuestionTable.h"
#include "history/History.h"

#include <cstddef>
#include <vector>

namespace quenlark {

/// The hardest questions of a lesson: those of its questions the review schedule saw missed at
/// least once, the lowest chance of recall today first (of equal chances the most missed, then
/// file order). The statistics window lists them and a drill of the hardest takes the first.
class THardestRanking final
{
public:
    explicit THardestRanking(THistory &history) noexcept
        : m_history(history)
    {}

    /// The questions of the loaded table so ranked, at most limit of them; a line break of a
    /// question is an LF.
    std::vector<TMissedQuestion> Rank(const TQuestionTable &questions, std::size_t limit) const;

private:
    THistory &m_history;
};

} // namespace quenlark
