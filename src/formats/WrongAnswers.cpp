// SPDX-License-Identifier: GPL-3.0-or-later
// The wrong answers of a word list's questions. Every answer of a side (the entries' answers, or
// their prompts) is known by its key (NormalizedAnswer); the keys are sorted three ways, by their
// beginning, by their ending and by their length (each within its script), and a question's
// candidates are the keys beside its right answer's in each order: close ones, found without
// comparing every answer with every other.
#include "formats/WrongAnswers.h"

#include "content/LessonFormat.h"

#include <algorithm>
#include <array>
#include <bit>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace quenlark {

namespace {

/// The next code point of UTF-8 text at at, which moves past it; a byte that starts no
/// character is taken as U+FFFD.
char32_t NextCodePoint(std::string_view text, std::size_t &at) noexcept
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 && lead < 0xF8 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || at + length > text.size()) {
        ++at;
        return 0xFFFD;
    }
    char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(at + k) & 0xC0) != 0x80) {
            ++at;
            return 0xFFFD;
        }
        c = c << 6 | (byte(at + k) & 0x3F);
    }
    at += length;
    return c;
}

void Append(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

/// The base letters of U+00E0 to U+00FF ("." for a character kept as it is).
constexpr std::string_view kLatin1Base = "aaaaaa.ceeeeiiii.nooooo.ouuuuy.y";
/// The base letters of Latin Extended-A, U+0100 to U+017F ("." kept as it is, in lower case).
constexpr std::string_view kLatinExtendedABase = "aaaaaaccccccccddddeeeeeeeeeegggggggghhhhiiiiiiiiii..jjkkkllllllllll"
                                                 "nnnnnnnnnoooooo..rrrrrrssssssssttttttuuuuuuuuuuuuwwyyyzzzzzzs";
static_assert(kLatinExtendedABase.size() == 128);
static_assert(kLatin1Base.size() == 32);

/// The base letters of the Greek letters with tonos or dialytika, U+0386 to U+03CE (0: none).
constexpr char32_t GreekBase(char32_t c) noexcept
{
    switch (c) {
    case 0x386:
    case 0x3AC: return 0x3B1;
    case 0x388:
    case 0x3AD: return 0x3B5;
    case 0x389:
    case 0x3AE: return 0x3B7;
    case 0x38A:
    case 0x3AA:
    case 0x3AF:
    case 0x390:
    case 0x3CA: return 0x3B9;
    case 0x38C:
    case 0x3CC: return 0x3BF;
    case 0x38E:
    case 0x3AB:
    case 0x3B0:
    case 0x3CB:
    case 0x3CD: return 0x3C5;
    case 0x38F:
    case 0x3CE: return 0x3C9;
    case 0x3C2: return 0x3C3; // final sigma
    default: return 0;
    }
}

/// Whether a character says nothing of a word: spaces, punctuation, symbols, combining marks,
/// format characters.
constexpr bool IsIgnored(char32_t c) noexcept
{
    if (c < 0x80)
        return !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
    return (c >= 0x80 && c <= 0xBF) || c == 0xD7 || c == 0xF7 || (c >= 0x2B0 && c <= 0x36F)
           || (c >= 0x2000 && c <= 0x206F) || (c >= 0x2E00 && c <= 0x2E7F) || (c >= 0x3000 && c <= 0x303F)
           || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || (c >= 0xFF01 && c <= 0xFF0F);
}

/// Appends the folded form of a character: lower case, without its accent.
void AppendFolded(std::string &out, char32_t c)
{
    if (IsIgnored(c))
        return;
    if (c >= 'A' && c <= 'Z') {
        out += static_cast<char>(c - 'A' + 'a');
        return;
    }
    if (c < 0x80) {
        out += static_cast<char>(c);
        return;
    }
    if (c >= 0xC0 && c <= 0xFF) {
        if (c == 0xDF)
            return void(out += "ss");
        if (c <= 0xDE)
            c += 0x20; // U+00C0..U+00DE are the capitals of U+00E0..U+00FE
        const char base = kLatin1Base[c - 0xE0];
        if (base != '.')
            return void(out += base);
    } else if (c >= 0x100 && c <= 0x17F) {
        const char base = kLatinExtendedABase[c - 0x100];
        if (base != '.')
            return void(out += base);
        c |= 1; // the ligatures IJ and OE: the small one follows its capital
    } else if (c >= 0x386 && c <= 0x3CE) {
        if (const char32_t base = GreekBase(c))
            c = base;
        else if (c >= 0x391 && c <= 0x3AB)
            c += 0x20;
    } else if (c >= 0x400 && c <= 0x4FF) {
        if (c >= 0x410 && c <= 0x42F)
            c += 0x20;
        else if (c <= 0x40F)
            c += 0x50;
        else if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x4FF))
            c |= 1;
        else if (c >= 0x4C1 && c <= 0x4CE && (c & 1))
            ++c;
        if (c == 0x451 || c == 0x450)
            c = 0x435; // yo and ye with grave read as ye
    }
    Append(out, c);
}

/// The scripts a key is sorted within.
enum class TScript : std::uint8_t {
    Digit,
    Latin,
    Greek,
    Cyrillic,
    Other
};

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
            return std::lexicographical_compare(m_keys[a].rbegin(), m_keys[a].rend(), m_keys[b].rbegin(),
                                                m_keys[b].rend());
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
            return std::tie(x.Script, x.Kind, x.Length, digest[a], a)
                   < std::tie(y.Script, y.Kind, y.Length, digest[b], b);
        });
    }

    /// The wrong answers of the question of entry, after the ones it has (keys ruled out too),
    /// up to need of them, closest first; seed breaks ties.
    void Choose(std::size_t entry, std::size_t need, std::uint64_t seed, std::vector<std::uint32_t> &ruledOut,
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

    /// Asks the processor to fetch where the right answer of entry stands in each order.
    void FetchPositions(std::size_t entry) const noexcept
    {
        const std::uint32_t key = m_keyOf[entry];
        for (std::size_t o = 0; o < m_orderCount; ++o)
            __builtin_prefetch(&m_position[o][key]);
    }

    /// Asks the processor to fetch the neighbours of the right answer of entry, and its text.
    void FetchNeighbours(std::size_t entry) const noexcept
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

    std::string_view Text(std::size_t entry) const noexcept
    {
        return m_prompts ? m_entries[entry].Prompt : m_entries[entry].Answer;
    }
    /// The key of a text, when one of this side's texts has it.
    std::optional<std::uint32_t> Find(std::string_view key) const
    {
        const auto found = m_index.find(key);
        return found == m_index.end() ? std::nullopt : std::optional<std::uint32_t>(found->second);
    }

private:
    static constexpr std::uint32_t kNone = 0xFFFFFFFF;

    bool InGroup(std::uint32_t key, std::uint32_t group) const noexcept
    {
        if (m_info[key].Group != kManyGroups)
            return m_info[key].Group == group;
        const auto begin = m_groups.begin() + m_groupStart[key];
        const auto end = m_groups.begin() + m_groupStart[key + 1];
        return std::binary_search(begin, end, group);
    }

    template <typename TLess>
    void MakeOrder(std::size_t o, TLess less)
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

} // namespace

namespace {

/// NormalizedAnswer into key, which is cleared first.
void Normalize(std::string_view utf8, std::string &key)
{
    key.clear();
    for (std::size_t at = 0; at < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[at]);
        if (byte < 0x80) {
            ++at;
            if ((byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9'))
                key += static_cast<char>(byte);
            else if (byte >= 'A' && byte <= 'Z')
                key += static_cast<char>(byte - 'A' + 'a');
            continue;
        }
        // Russian letters, the most common, without decoding them.
        if ((byte == 0xD0 || byte == 0xD1) && at + 1 < utf8.size()) {
            const auto next = static_cast<unsigned char>(utf8[at + 1]);
            const char lead = static_cast<char>(byte);
            if ((byte == 0xD0 && next >= 0xB0 && next <= 0xBF) || (byte == 0xD1 && next >= 0x80 && next <= 0x8F)) {
                (key += lead) += static_cast<char>(next);
                at += 2;
                continue;
            }
            if (byte == 0xD0 && next >= 0x90 && next <= 0xAF) {
                // Capitals: U+0410..U+041F become U+0430..U+043F, U+0420..U+042F U+0440..U+044F.
                key += next <= 0x9F ? '\xD0' : '\xD1';
                key += static_cast<char>(next <= 0x9F ? next + 0x20 : next - 0x20);
                at += 2;
                continue;
            }
        }
        AppendFolded(key, NextCodePoint(utf8, at));
    }
}

} // namespace

std::string NormalizedAnswer(std::string_view utf8)
{
    std::string key;
    key.reserve(utf8.size());
    Normalize(utf8, key);
    return key;
}

void MakeQuestionViews(std::span<const TWordEntry> entries, TWordDirection direction, int answers, std::uint64_t seed,
                       const std::function<void(const TWordQuestionView &)> &question)
{
    const std::size_t shown = static_cast<std::size_t>(std::clamp(answers, kMinWordAnswers, kMaxWordAnswers));
    // The keys of each side, each entry's key, and the kinds counted from 1.
    const bool forward = direction != TWordDirection::Backward;
    const bool backward = direction != TWordDirection::Forward;
    // The keys of each side and each entry's key. A side whose texts are never answers only
    // groups its entries, by a digest of their keys: two keys of one digest would count as
    // synonyms, which only leaves a wrong answer out.
    std::string buffer;
    const auto keysOf = [&](bool prompts, bool keep, std::vector<std::string> &keys,
                            std::vector<std::uint32_t> &keyOf) {
        std::size_t slots = 16;
        while (slots < 2 * entries.size())
            slots *= 2;
        std::vector<std::uint32_t> table(slots, 0xFFFFFFFF);
        std::vector<std::uint64_t> digests;
        keyOf.resize(entries.size());
        for (std::size_t e = 0; e < entries.size(); ++e) {
            Normalize(prompts ? entries[e].Prompt : entries[e].Answer, buffer);
            TByteDigest digest;
            digest.Feed(buffer);
            const std::uint64_t value = Mix(digest.Value());
            std::size_t slot = value & (slots - 1);
            for (;; slot = (slot + 1) & (slots - 1)) {
                const std::uint32_t key = table[slot];
                if (key == 0xFFFFFFFF) {
                    table[slot] = keyOf[e] = static_cast<std::uint32_t>(digests.size());
                    digests.push_back(value);
                    if (keep)
                        keys.push_back(buffer);
                    break;
                }
                if (digests[key] == value && (!keep || keys[key] == buffer)) {
                    keyOf[e] = key;
                    break;
                }
            }
        }
    };
    std::vector<std::string> promptKeys;
    std::vector<std::string> answerKeys;
    std::vector<std::uint32_t> promptOf;
    std::vector<std::uint32_t> answerOf;
    keysOf(true, backward, promptKeys, promptOf);
    keysOf(false, forward, answerKeys, answerOf);
    std::vector<std::uint32_t> kinds(entries.size());
    {
        std::unordered_map<std::string_view, std::uint32_t> kindIndex;
        for (std::size_t e = 0; e < entries.size(); ++e) {
            if (!entries[e].Kind.empty())
                kinds[e] = kindIndex.try_emplace(entries[e].Kind, kindIndex.size() + 1).first->second;
        }
    }
    std::optional<TAnswerSide> answerSide;
    std::optional<TAnswerSide> promptSide;
    // A side's groups are the keys of the other side: its synonyms are the answers that share one.
    if (forward)
        answerSide.emplace(entries, false, promptOf, kinds, std::move(answerKeys), answerOf);
    if (backward)
        promptSide.emplace(entries, true, answerOf, kinds, std::move(promptKeys), promptOf);

    std::vector<std::uint32_t> ruledOut;
    std::vector<std::string_view> chosen;
    std::uint64_t number = 0;
    // The questions wait a little before they are handed on, while their texts, which lie
    // anywhere, are fetched.
    constexpr std::size_t kWaiting = 8;
    std::array<TWordQuestionView, kWaiting> waiting;
    std::size_t first = 0;
    std::size_t held = 0;
    const auto emit = [&](const TWordQuestionView &made) {
        for (std::size_t k = 0; k < made.Count; ++k)
            __builtin_prefetch(made.Answers[k].data());
        if (held == kWaiting) {
            question(waiting[first]);
            waiting[first] = made;
            first = (first + 1) % kWaiting;
        } else {
            waiting[(first + held++) % kWaiting] = made;
        }
    };
    const auto ask = [&](std::size_t e, bool back) {
        const TWordEntry &entry = entries[e];
        const TAnswerSide &side = back ? *promptSide : *answerSide;
        const std::uint64_t questionSeed = Mix(seed ^ Mix(++number));
        TWordQuestionView made;
        made.Entry = e;
        made.Backward = back;
        made.Question = back ? entry.Answer : entry.Prompt;
        const std::string &right = back ? entry.Prompt : entry.Answer;
        const auto add = [&made](std::string_view text) {
            if (made.Count < made.Answers.size())
                made.Answers[made.Count++] = text;
        };
        if (entry.OwnChoicesOnly) {
            add(right);
            for (const std::string &choice : entry.Choices) {
                if (!choice.empty())
                    add(choice);
            }
            return emit(made);
        }
        // The entry's own choices first, none like the right answer or another; the right answer
        // then takes its place among the wrong ones.
        ruledOut.clear();
        if (!entry.Choices.empty()) {
            std::vector<std::string> ownKeys {NormalizedAnswer(right)};
            for (const std::string &choice : entry.Choices) {
                std::string key = NormalizedAnswer(choice);
                if (made.Count + 1 >= shown || !CanBeWrongAnswer(choice)
                    || std::find(ownKeys.begin(), ownKeys.end(), key) != ownKeys.end())
                    continue;
                ownKeys.push_back(std::move(key));
                add(choice);
            }
            for (const std::string &key : ownKeys) {
                if (const auto found = side.Find(key))
                    ruledOut.push_back(*found);
            }
        }
        side.Choose(e, shown - 1 - made.Count, questionSeed, ruledOut, chosen);
        for (const std::string_view text : chosen)
            add(text);
        const std::size_t place = made.Count == 0 ? 0 : Mix(questionSeed) % (made.Count + 1);
        for (std::size_t k = made.Count; k > place; --k)
            made.Answers[k] = made.Answers[k - 1];
        made.Answers[place] = right;
        ++made.Count;
        made.Right = place;
        emit(made);
    };
    // What a question looks up lies far apart in memory: it is fetched while earlier questions
    // are made.
    constexpr std::size_t kFar = 16;
    constexpr std::size_t kNear = 8;
    for (std::size_t e = 0; e < entries.size(); ++e) {
        for (const std::optional<TAnswerSide> *side : {&answerSide, &promptSide}) {
            if (*side && e + kFar < entries.size())
                (*side)->FetchPositions(e + kFar);
            if (*side && e + kNear < entries.size())
                (*side)->FetchNeighbours(e + kNear);
        }
        if (forward || entries[e].OwnChoicesOnly)
            ask(e, false);
        if (backward && !entries[e].OwnChoicesOnly)
            ask(e, true);
    }
    for (; held > 0; --held, first = (first + 1) % kWaiting)
        question(waiting[first]);
}

void MakeQuestions(std::span<const TWordEntry> entries, TWordDirection direction, int answers, std::uint64_t seed,
                   const std::function<void(TWordQuestion &&)> &question)
{
    MakeQuestionViews(entries, direction, answers, seed, [&](const TWordQuestionView &view) {
        TWordQuestion made;
        made.Entry = view.Entry;
        made.Backward = view.Backward;
        made.Question = view.Question;
        made.Answers.assign(view.Answers.begin(), view.Answers.begin() + static_cast<std::ptrdiff_t>(view.Count));
        made.Right = view.Right;
        question(std::move(made));
    });
}

std::vector<TWordQuestion> MakeQuestions(std::span<const TWordEntry> entries, TWordDirection direction, int answers,
                                         std::uint64_t seed)
{
    std::vector<TWordQuestion> questions;
    MakeQuestions(entries, direction, answers, seed,
                  [&](TWordQuestion &&question) { questions.push_back(std::move(question)); });
    return questions;
}

} // namespace quenlark
