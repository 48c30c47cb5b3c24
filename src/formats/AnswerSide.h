// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/WordList.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quenlark::wrong {

/// splitmix64's finaliser: a number's bits well mixed.
std::uint64_t Mix(std::uint64_t x) noexcept;

/// Whether a lesson can take a text as a wrong answer.
bool CanBeWrongAnswer(std::string_view text) noexcept;

/// The scripts a key is sorted within.
enum class TScript : std::uint8_t {
    Digit,
    Latin,
    Greek,
    Cyrillic,
    Other
};

/// What choosing a wrong answer needs of a key.
struct TKeyInfo
{
    std::uint64_t Start = 0;
    std::uint64_t End = 0;
    std::uint32_t Key = 0;
    std::uint32_t Bytes = 0;
    /// In characters.
    std::uint32_t Length = 0;
    std::uint32_t Kind = 0;
    /// The one group the key is an answer in; kManyGroups when there are several.
    std::uint32_t Group = 0;
    TScript Script = TScript::Other;
    /// A text of the key can be a wrong answer: Text, the first such.
    bool Eligible = false;
    std::string_view Text;
};

constexpr std::uint32_t kManyGroups = 0xFFFFFFFF;

/// What scoring a neighbour needs of it, small, so that a neighbourhood takes a few cache lines.
struct TNeighbour
{
    std::uint64_t Start = 0;
    std::uint64_t End = 0;
    std::uint32_t Key = 0;
    std::uint16_t Bytes = 0;
    std::uint16_t Length = 0;
    std::uint16_t Kind = 0;
    TScript Script = TScript::Other;
    bool Eligible = false;
    std::uint32_t Group = 0;
    std::string_view Text;

    explicit TNeighbour(const TKeyInfo &info = {}) noexcept
        : Start(info.Start)
        , End(info.End)
        , Key(info.Key)
        , Bytes(static_cast<std::uint16_t>(std::min<std::uint32_t>(info.Bytes, 0xFFFF)))
        , Length(static_cast<std::uint16_t>(std::min<std::uint32_t>(info.Length, 0xFFFF)))
        , Kind(static_cast<std::uint16_t>(std::min<std::uint32_t>(info.Kind, 0xFFFF)))
        , Script(info.Script)
        , Eligible(info.Eligible)
        , Group(info.Group)
        , Text(info.Text)
    {}
};

/// How many neighbours on each side of the right answer each order offers.
constexpr std::size_t kNeighbours = 4;

/// One side of the entries as the answers of the questions that ask the other.
class TAnswerSide final
{
public:
    /// @param texts each entry's text on this side
    /// @param groups each entry's group: the key of its text on the other side (its prompt in the
    ///        question), so that the entries of one group are synonyms
    /// @param kinds each entry's kind, counted from 1 (0: none)
    TAnswerSide(std::span<const TWordEntry> entries, bool prompts, std::span<const std::uint32_t> groups,
                std::span<const std::uint32_t> kinds, std::vector<std::string> &&keys,
                std::span<const std::uint32_t> keyOf);

    /// The wrong answers of the question of entry, after the ones it has (keys ruled out too),
    /// up to need of them, closest first; seed breaks ties.
    void Choose(std::size_t entry, std::size_t need, std::uint64_t seed, std::vector<std::uint32_t> &ruledOut,
                std::vector<std::string_view> &chosen) const;

    /// Asks the processor to fetch where the right answer of entry stands in each order.
    void FetchPositions(std::size_t entry) const noexcept;

    /// Asks the processor to fetch the neighbours of the right answer of entry, and its text.
    void FetchNeighbours(std::size_t entry) const noexcept;

    std::string_view Text(std::size_t entry) const noexcept;
    /// The key of a text, when one of this side's texts has it.
    std::optional<std::uint32_t> Find(std::string_view key) const;

private:
    static constexpr std::uint32_t kNone = 0xFFFFFFFF;

    bool InGroup(std::uint32_t key, std::uint32_t group) const noexcept;

    template <typename TLess>
    void MakeOrder(std::size_t o, TLess less);

    std::span<const TWordEntry> m_entries;
    bool m_prompts;
    std::span<const std::uint32_t> m_keyOf;
    std::span<const std::uint32_t> m_groupOf;
    std::span<const std::uint32_t> m_kindOf;
    std::vector<std::string> m_keys;
    std::unordered_map<std::string_view, std::uint32_t> m_index;
    std::vector<std::uint32_t> m_text;
    std::vector<TKeyInfo> m_info;
    std::vector<std::uint32_t> m_groupStart;
    std::vector<std::uint32_t> m_groups;
    std::array<std::vector<TNeighbour>, 3> m_orders;
    /// The orders made: the third only for a list that tags its words.
    std::size_t m_orderCount = 2;
    std::array<std::vector<std::uint32_t>, 3> m_position;
    /// Choose's candidates, kept between questions.
    mutable std::vector<std::pair<std::uint64_t, const TNeighbour *>> m_scored;
};

} // namespace quenlark::wrong
