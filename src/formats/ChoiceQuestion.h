// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quenlark {

/// A lesson question as the question banks see it: the answers without the "#" slots and
/// without empty ones, one of them right.
struct TChoiceQuestion
{
    std::string Question;
    std::vector<std::string> Answers;
    std::size_t Right = 0;
    /// The lesson's answer slot (1 to 5) of each answer.
    std::vector<std::int64_t> Slots;
};

} // namespace quenlark
