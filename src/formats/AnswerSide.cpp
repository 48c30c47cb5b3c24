// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/AnswerSide.h"

#include "content/LessonFormat.h"
#include "formats/AnswerKey.h"
#include "formats/ImportText.h"

#include <bit>
#include <tuple>

namespace quenlark::wrong {

namespace {

TScript ScriptOf(std::string_view key) noexcept
{
    if (key.empty())
        return TScript::Other;
    std::size_t at = 0;
    const char32_t c = NextCodePoint(key, at);
    if (c >= '0' && c <= '9')
        return TScript::Digit;
    if ((c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0x24F) || (c >= 0x1E00 && c <= 0x1EFF))
        return TScript::Latin;
    if ((c >= 0x370 && c <= 0x3FF) || (c >= 0x1F00 && c <= 0x1FFF))
        return TScript::Greek;
    if (c >= 0x400 && c <= 0x52F)
        return TScript::Cyrillic;
    return TScript::Other;
}

bool IsContinuationByte(char c) noexcept
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

/// A key's first or last bytes, packed into a number: byte k of the start (or the k-th byte from
/// the end) at bits 8k, zeros past the key.
std::uint64_t PackedStart(std::string_view key) noexcept
{
    std::uint64_t packed = 0;
    for (std::size_t k = 0; k < key.size() && k < 8; ++k)
        packed |= std::uint64_t {static_cast<unsigned char>(key[k])} << (8 * k);
    return packed;
}

std::uint64_t PackedEnd(std::string_view key) noexcept
{
    std::uint64_t packed = 0;
    for (std::size_t k = 0; k < key.size() && k < 8; ++k)
        packed |= std::uint64_t {static_cast<unsigned char>(key[key.size() - 1 - k])} << (8 * k);
    return packed;
}

/// The characters two packed starts (or ends) share, of at most bytes bytes: the bytes that are
/// no UTF-8 continuation byte.
std::uint32_t SharedCharacters(std::uint64_t a, std::uint64_t b, std::size_t bytes) noexcept
{
    const std::uint64_t differ = a ^ b;
    const std::size_t same = std::min<std::size_t>(differ == 0 ? 8 : std::countr_zero(differ) / 8, bytes);
    std::uint32_t shared = 0;
    for (std::size_t k = 0; k < same; ++k)
        shared += (a >> (8 * k) & 0xC0) == 0x80 ? 0 : 1;
    return shared;
}

} // namespace

std::uint64_t Mix(std::uint64_t x) noexcept
{
    // splitmix64's finaliser
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

/// Whether a lesson can take a text as a wrong answer.
bool CanBeWrongAnswer(std::string_view text) noexcept
{
    const std::string_view trimmed = Trim(text);
    return !trimmed.empty() && trimmed.front() != kRightMark && trimmed != kBlankSlot;
}

TAnswerSide::TAnswerSide(std::span<const TWordEntry> entries, bool prompts, std::span<const std::uint32_t> groups,
                         std::span<const std::uint32_t> kinds, std::vector<std::string> &&keys,
                         std::span<const std::uint32_t> keyOf)
    : m_entries(entries)
    , m_prompts(prompts)
    , m_keyOf(keyOf)
    , m_groupOf(groups)
    , m_kindOf(kinds)
    , m_keys(std::move(keys))
{
    const std::size_t count = m_keys.size();
    // Only an entry's own choices are looked up by their key.
    if (std::any_of(entries.begin(), entries.end(), [](const TWordEntry &e) { return !e.Choices.empty(); })) {
        m_index.reserve(count);
        for (std::size_t k = 0; k < count; ++k)
            m_index.emplace(m_keys[k], static_cast<std::uint32_t>(k));
    }
    m_text.assign(count, kNone);
    m_info.resize(count);
    for (std::size_t e = 0; e < entries.size(); ++e) {
        const std::uint32_t key = m_keyOf[e];
        // A whole question's texts are its own: they are no wrong answers of others.
        if (m_text[key] == kNone && !entries[e].OwnChoicesOnly && CanBeWrongAnswer(Text(e))) {
            m_text[key] = static_cast<std::uint32_t>(e);
            m_info[key].Kind = kinds[e];
        }
    }
    for (std::size_t k = 0; k < count; ++k) {
        const std::string &text = m_keys[k];
        TKeyInfo &info = m_info[k];
        info.Start = PackedStart(text);
        info.End = PackedEnd(text);
        info.Key = static_cast<std::uint32_t>(k);
        info.Bytes = static_cast<std::uint32_t>(text.size());
        info.Length = static_cast<std::uint32_t>(
            std::count_if(text.begin(), text.end(), [](char c) { return !IsContinuationByte(c); }));
        info.Script = ScriptOf(text);
        info.Eligible = m_text[k] != kNone;
        if (info.Eligible)
            info.Text = Text(m_text[k]);
    }
    // The groups each key is an answer in, sorted, for the synonyms.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs(entries.size());
    for (std::size_t e = 0; e < entries.size(); ++e)
        pairs[e] = {m_keyOf[e], groups[e]};
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    m_groupStart.assign(count + 1, 0);
    m_groups.resize(pairs.size());
    for (std::size_t p = 0; p < pairs.size(); ++p) {
        ++m_groupStart[pairs[p].first + 1];
        m_groups[p] = pairs[p].second;
    }
    for (std::size_t k = 0; k < count; ++k) {
        m_groupStart[k + 1] += m_groupStart[k];
        const bool one = m_groupStart[k + 1] - m_groupStart[k] == 1;
        m_info[k].Group = one ? m_groups[m_groupStart[k]] : kManyGroups;
    }

    // By the first (or last) eight bytes as a number, then by the whole key: most keys are
    // told apart without reading their text.
    MakeOrder(0, [&](std::uint32_t a, std::uint32_t b) {
        const TKeyInfo &x = m_info[a];
        const TKeyInfo &y = m_info[b];
        if (x.Script != y.Script)
            return x.Script < y.Script;
        if (x.Start != y.Start)
            return __builtin_bswap64(x.Start) < __builtin_bswap64(y.Start);
        return m_keys[a] < m_keys[b];
    });
    MakeOrder(1, [&](std::uint32_t a, std::uint32_t b) {
        const TKeyInfo &x = m_info[a];
        const TKeyInfo &y = m_info[b];
        if (x.Script != y.Script)
            return x.Script < y.Script;
        if (x.End != y.End)
            return __builtin_bswap64(x.End) < __builtin_bswap64(y.End);
        return std::lexicographical_compare(m_keys[a].rbegin(), m_keys[a].rend(), m_keys[b].rbegin(), m_keys[b].rend());
    });
    // Where the file tags its words, those of a kind and a length come together, in an order
    // of their own within them (a digest of the key), so that they are not only those of
    // the same beginning; otherwise the beginnings and the endings bring the candidates.
    if (std::all_of(kinds.begin(), kinds.end(), [](std::uint32_t kind) { return kind == 0; }))
        return;
    m_orderCount = 3;
    std::vector<std::uint64_t> digest(count);
    for (std::size_t k = 0; k < count; ++k) {
        TByteDigest bytes;
        bytes.Feed(m_keys[k]);
        digest[k] = Mix(bytes.Value());
    }
    MakeOrder(2, [&](std::uint32_t a, std::uint32_t b) {
        const TKeyInfo &x = m_info[a];
        const TKeyInfo &y = m_info[b];
        return std::tie(x.Script, x.Kind, x.Length, digest[a], a) < std::tie(y.Script, y.Kind, y.Length, digest[b], b);
    });
}

void TAnswerSide::Choose(std::size_t entry, std::size_t need, std::uint64_t seed, std::vector<std::uint32_t> &ruledOut,
                         std::vector<std::string_view> &chosen) const
{
    chosen.clear();
    if (need == 0)
        return;
    const std::uint32_t right = m_keyOf[entry];
    const std::uint32_t group = m_groupOf[entry];
    const auto allowed = [&](const TNeighbour &c) {
        const bool synonym = c.Group == kManyGroups ? InGroup(c.Key, group) : c.Group == group;
        return c.Eligible && c.Key != right && !synonym
               && std::find(ruledOut.begin(), ruledOut.end(), c.Key) == ruledOut.end();
    };
    // The neighbours in each order, scored by what they share with the right answer. The
    // orders hold each key's facts in place, so that nothing is looked up far away.
    const TKeyInfo &mine = m_info[right];
    const std::uint32_t kind = m_kindOf[entry];
    m_scored.clear();
    for (std::size_t o = 0; o < m_orderCount; ++o) {
        const std::vector<TNeighbour> &order = m_orders[o];
        const std::size_t at = m_position[o][right];
        const std::size_t from = at >= kNeighbours ? at - kNeighbours : 0;
        const std::size_t to = std::min(order.size(), at + kNeighbours + 1);
        for (std::size_t p = from; p < to; ++p) {
            const TNeighbour &c = order[p];
            if (!c.Eligible || c.Key == right)
                continue;
            std::uint64_t score = c.Script == mine.Script ? 16 : 0;
            score += kind != 0 && c.Kind == std::min<std::uint32_t>(kind, 0xFFFF) ? 8 : 0;
            const std::uint32_t length = std::min<std::uint32_t>(mine.Length, 0xFFFF);
            const std::uint32_t gap = c.Length > length ? c.Length - length : length - c.Length;
            score += gap < 4 ? 4 - gap : 0;
            const std::size_t bytes = std::min<std::uint32_t>(c.Bytes, mine.Bytes);
            score += std::min<std::uint32_t>(SharedCharacters(c.Start, mine.Start, bytes), 3);
            score += std::min<std::uint32_t>(SharedCharacters(c.End, mine.End, bytes), 3);
            // Ties go by the seed.
            m_scored.emplace_back(score << 16 | (Mix(seed ^ Mix(c.Key)) & 0xFFFF), &c);
        }
    }
    std::sort(m_scored.begin(), m_scored.end(), [](const auto &a, const auto &b) {
        return a.first != b.first ? a.first > b.first : a.second->Key > b.second->Key;
    });
    // A key two orders offer comes twice: the second is ruled out by then.
    for (const auto &[score, c] : m_scored) {
        if (chosen.size() == need)
            return;
        if (!allowed(*c))
            continue;
        chosen.push_back(c->Text);
        ruledOut.push_back(c->Key);
    }
    // Few close answers were allowed: the rest come from the whole side, outward from the
    // right answer in the order of beginnings, so that every allowed answer is found.
    const std::vector<TNeighbour> &order = m_orders[0];
    const std::size_t at = m_position[0][right];
    const auto consider = [&](const TNeighbour &c) {
        if (chosen.size() < need && allowed(c)) {
            chosen.push_back(c.Text);
            ruledOut.push_back(c.Key);
        }
    };
    for (std::size_t d = 1; chosen.size() < need && (d <= at || at + d < order.size()); ++d) {
        if (at + d < order.size())
            consider(order[at + d]);
        if (d <= at)
            consider(order[at - d]);
    }
}

void TAnswerSide::FetchPositions(std::size_t entry) const noexcept
{
    const std::uint32_t key = m_keyOf[entry];
    for (std::size_t o = 0; o < m_orderCount; ++o)
        __builtin_prefetch(&m_position[o][key]);
}

void TAnswerSide::FetchNeighbours(std::size_t entry) const noexcept
{
    const std::uint32_t key = m_keyOf[entry];
    __builtin_prefetch(&m_info[key]);
    __builtin_prefetch(&m_groupStart[key]);
    for (std::size_t o = 0; o < m_orderCount; ++o) {
        const std::size_t at = m_position[o][key];
        const std::size_t from = at >= kNeighbours ? at - kNeighbours : 0;
        const std::size_t to = std::min(m_orders[o].size(), at + kNeighbours + 1);
        const auto *begin = reinterpret_cast<const char *>(m_orders[o].data() + from);
        const auto *end = reinterpret_cast<const char *>(m_orders[o].data() + to);
        for (const char *line = begin; line < end; line += 64)
            __builtin_prefetch(line);
    }
}

std::string_view TAnswerSide::Text(std::size_t entry) const noexcept
{
    return m_prompts ? m_entries[entry].Prompt : m_entries[entry].Answer;
}

std::optional<std::uint32_t> TAnswerSide::Find(std::string_view key) const
{
    const auto found = m_index.find(key);
    return found == m_index.end() ? std::nullopt : std::optional<std::uint32_t>(found->second);
}

bool TAnswerSide::InGroup(std::uint32_t key, std::uint32_t group) const noexcept
{
    if (m_info[key].Group != kManyGroups)
        return m_info[key].Group == group;
    const auto begin = m_groups.begin() + m_groupStart[key];
    const auto end = m_groups.begin() + m_groupStart[key + 1];
    return std::binary_search(begin, end, group);
}

template <typename TLess>
void TAnswerSide::MakeOrder(std::size_t o, TLess less)
{
    std::vector<std::uint32_t> keys(m_keys.size());
    for (std::uint32_t k = 0; k < keys.size(); ++k)
        keys[k] = k;
    std::sort(keys.begin(), keys.end(), less);
    m_orders[o].resize(keys.size());
    m_position[o].resize(keys.size());
    for (std::uint32_t p = 0; p < keys.size(); ++p) {
        m_orders[o][p] = TNeighbour(m_info[keys[p]]);
        m_position[o][keys[p]] = p;
    }
}

} // namespace quenlark::wrong
