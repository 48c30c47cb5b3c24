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

/// The characters that starts of two UTF-8 keys share.
std::uint32_t SharedStart(std::string_view a, std::string_view b) noexcept
{
    std::uint32_t shared = 0;
    for (std::size_t k = 0; k < a.size() && k < b.size() && a[k] == b[k]; ++k)
        shared += IsContinuationByte(a[k]) ? 0 : 1;
    return shared;
}

std::uint32_t SharedEnd(std::string_view a, std::string_view b) noexcept
{
    std::uint32_t shared = 0;
    for (std::size_t k = 1; k <= a.size() && k <= b.size() && a[a.size() - k] == b[b.size() - k]; ++k)
        shared += IsContinuationByte(a[a.size() - k]) ? 0 : 1;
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

/// How many neighbours on each side of the right answer each order offers.
constexpr std::size_t kNeighbours = 6;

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
        m_index.reserve(count);
        for (std::size_t k = 0; k < count; ++k)
            m_index.emplace(m_keys[k], static_cast<std::uint32_t>(k));
        m_text.assign(count, kNone);
        m_kind.assign(count, 0);
        for (std::size_t e = 0; e < entries.size(); ++e) {
            const std::uint32_t key = m_keyOf[e];
            // A whole question's texts are its own: they are no wrong answers of others.
            if (m_text[key] == kNone && !entries[e].OwnChoicesOnly && CanBeWrongAnswer(Text(e))) {
                m_text[key] = static_cast<std::uint32_t>(e);
                m_kind[key] = kinds[e];
            }
        }
        m_script.resize(count);
        m_length.resize(count);
        for (std::size_t k = 0; k < count; ++k) {
            m_script[k] = ScriptOf(m_keys[k]);
            m_length[k] = static_cast<std::uint32_t>(
                std::count_if(m_keys[k].begin(), m_keys[k].end(), [](char c) { return !IsContinuationByte(c); }));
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
        for (std::size_t k = 0; k < count; ++k)
            m_groupStart[k + 1] += m_groupStart[k];

        std::vector<std::string> reversed(m_keys.begin(), m_keys.end());
        for (std::string &key : reversed)
            std::reverse(key.begin(), key.end());
        MakeOrder(0, [&](std::uint32_t a, std::uint32_t b) {
            return std::tie(m_script[a], m_keys[a]) < std::tie(m_script[b], m_keys[b]);
        });
        MakeOrder(1, [&](std::uint32_t a, std::uint32_t b) {
            return std::tie(m_script[a], reversed[a]) < std::tie(m_script[b], reversed[b]);
        });
        // Within a length, keys come in an order of their own (a digest of the key), so that
        // the neighbours of the same length are not only those of the same beginning.
        std::vector<std::uint64_t> digest(count);
        for (std::size_t k = 0; k < count; ++k) {
            TByteDigest bytes;
            bytes.Feed(m_keys[k]);
            digest[k] = Mix(bytes.Value());
        }
        MakeOrder(2, [&](std::uint32_t a, std::uint32_t b) {
            return std::tie(m_script[a], m_kind[a], m_length[a], digest[a], a)
                   < std::tie(m_script[b], m_kind[b], m_length[b], digest[b], b);
        });
    }

    /// The wrong answers of the question of entry, after the ones it has (keys ruled out too),
    /// up to need of them, closest first; number and seed break ties.
    void Choose(std::size_t entry, std::size_t need, std::uint64_t seed, std::vector<std::uint32_t> &ruledOut,
                std::vector<std::uint32_t> &chosen) const
    {
        chosen.clear();
        if (need == 0)
            return;
        const std::uint32_t right = m_keyOf[entry];
        const std::uint32_t group = m_groupOf[entry];
        const auto allowed = [&](std::uint32_t key) {
            return m_text[key] != kNone && key != right && !InGroup(key, group)
                   && std::find(ruledOut.begin(), ruledOut.end(), key) == ruledOut.end();
        };
        std::vector<std::uint32_t> candidates;
        for (std::size_t o = 0; o < m_orders.size(); ++o) {
            const std::vector<std::uint32_t> &order = m_orders[o];
            const std::size_t at = m_position[o][right];
            const std::size_t from = at >= kNeighbours ? at - kNeighbours : 0;
            const std::size_t to = std::min(order.size(), at + kNeighbours + 1);
            for (std::size_t p = from; p < to; ++p) {
                if (allowed(order[p]))
                    candidates.push_back(order[p]);
            }
        }
        std::sort(candidates.begin(), candidates.end());
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
        const std::string_view key = m_keys[right];
        const std::uint32_t kind = m_kindOf[entry];
        std::vector<std::pair<std::uint64_t, std::uint32_t>> scored;
        scored.reserve(candidates.size());
        for (const std::uint32_t c : candidates) {
            std::uint64_t score = m_script[c] == m_script[right] ? 16 : 0;
            score += kind != 0 && m_kind[c] == kind ? 8 : 0;
            const std::uint32_t lengthGap =
                m_length[c] > m_length[right] ? m_length[c] - m_length[right] : m_length[right] - m_length[c];
            score += lengthGap < 4 ? 4 - lengthGap : 0;
            score += std::min<std::uint32_t>(SharedStart(key, m_keys[c]), 3);
            score += std::min<std::uint32_t>(SharedEnd(key, m_keys[c]), 3);
            // Ties go by the seed.
            scored.emplace_back(score << 16 | (Mix(seed ^ Mix(c)) & 0xFFFF), c);
        }
        std::sort(scored.begin(), scored.end(), std::greater<> {});
        for (const auto &[score, c] : scored) {
            if (chosen.size() == need)
                return;
            chosen.push_back(c);
            ruledOut.push_back(c);
        }
        // Few close answers were allowed: the rest come from the whole side, outward from the
        // right answer in the order of beginnings, so that every allowed answer is found.
        const std::vector<std::uint32_t> &order = m_orders[0];
        const std::size_t at = m_position[0][right];
        const auto consider = [&](std::uint32_t c) {
            if (chosen.size() < need && allowed(c)) {
                chosen.push_back(c);
                ruledOut.push_back(c);
            }
        };
        for (std::size_t d = 1; chosen.size() < need && (d <= at || at + d < order.size()); ++d) {
            if (at + d < order.size())
                consider(order[at + d]);
            if (d <= at)
                consider(order[at - d]);
        }
    }

    std::string_view Text(std::size_t entry) const noexcept
    {
        return m_prompts ? m_entries[entry].Prompt : m_entries[entry].Answer;
    }
    /// The text a key stands for (the first of the entries that can be a wrong answer).
    std::string_view KeyText(std::uint32_t key) const noexcept { return Text(m_text[key]); }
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
        const auto begin = m_groups.begin() + m_groupStart[key];
        const auto end = m_groups.begin() + m_groupStart[key + 1];
        return std::binary_search(begin, end, group);
    }

    template <typename TLess>
    void MakeOrder(std::size_t o, TLess less)
    {
        std::vector<std::uint32_t> &order = m_orders[o];
        order.resize(m_keys.size());
        for (std::uint32_t k = 0; k < order.size(); ++k)
            order[k] = k;
        std::sort(order.begin(), order.end(), less);
        m_position[o].resize(order.size());
        for (std::uint32_t p = 0; p < order.size(); ++p)
            m_position[o][order[p]] = p;
    }

    std::span<const TWordEntry> m_entries;
    bool m_prompts;
    std::span<const std::uint32_t> m_keyOf;
    std::span<const std::uint32_t> m_groupOf;
    std::span<const std::uint32_t> m_kindOf;
    std::vector<std::string> m_keys;
    std::unordered_map<std::string_view, std::uint32_t> m_index;
    std::vector<std::uint32_t> m_text;
    std::vector<std::uint32_t> m_kind;
    std::vector<TScript> m_script;
    std::vector<std::uint32_t> m_length;
    std::vector<std::uint32_t> m_groupStart;
    std::vector<std::uint32_t> m_groups;
    std::array<std::vector<std::uint32_t>, 3> m_orders;
    std::array<std::vector<std::uint32_t>, 3> m_position;
};

} // namespace

std::string NormalizedAnswer(std::string_view utf8)
{
    std::string key;
    key.reserve(utf8.size());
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
        AppendFolded(key, NextCodePoint(utf8, at));
    }
    return key;
}

void MakeQuestions(std::span<const TWordEntry> entries, TWordDirection direction, int answers, std::uint64_t seed,
                   const std::function<void(TWordQuestion &&)> &question)
{
    const std::size_t shown = static_cast<std::size_t>(std::clamp(answers, kMinWordAnswers, kMaxWordAnswers));
    // The keys of each side, each entry's key, and the kinds counted from 1.
    const auto keysOf = [&](bool prompts, std::vector<std::string> &keys, std::vector<std::uint32_t> &keyOf) {
        std::unordered_map<std::string, std::uint32_t> index;
        keyOf.resize(entries.size());
        for (std::size_t e = 0; e < entries.size(); ++e) {
            std::string key = NormalizedAnswer(prompts ? entries[e].Prompt : entries[e].Answer);
            const auto [at, added] = index.try_emplace(std::move(key), static_cast<std::uint32_t>(keys.size()));
            if (added)
                keys.push_back(at->first);
            keyOf[e] = at->second;
        }
    };
    std::vector<std::string> promptKeys;
    std::vector<std::string> answerKeys;
    std::vector<std::uint32_t> promptOf;
    std::vector<std::uint32_t> answerOf;
    keysOf(true, promptKeys, promptOf);
    keysOf(false, answerKeys, answerOf);
    std::vector<std::uint32_t> kinds(entries.size());
    {
        std::unordered_map<std::string_view, std::uint32_t> kindIndex;
        for (std::size_t e = 0; e < entries.size(); ++e) {
            if (!entries[e].Kind.empty())
                kinds[e] = kindIndex.try_emplace(entries[e].Kind, kindIndex.size() + 1).first->second;
        }
    }
    const bool forward = direction != TWordDirection::Backward;
    const bool backward = direction != TWordDirection::Forward;
    std::optional<TAnswerSide> answerSide;
    std::optional<TAnswerSide> promptSide;
    // A side's groups are the keys of the other side: its synonyms are the answers that share one.
    if (forward)
        answerSide.emplace(entries, false, promptOf, kinds, std::move(answerKeys), answerOf);
    if (backward)
        promptSide.emplace(entries, true, answerOf, kinds, std::move(promptKeys), promptOf);

    std::vector<std::uint32_t> ruledOut;
    std::vector<std::uint32_t> chosen;
    std::uint64_t number = 0;
    const auto ask = [&](std::size_t e, bool back) {
        const TWordEntry &entry = entries[e];
        const TAnswerSide &side = back ? *promptSide : *answerSide;
        const std::uint64_t questionSeed = Mix(seed ^ Mix(++number));
        TWordQuestion made;
        made.Entry = e;
        made.Backward = back;
        made.Question = back ? entry.Answer : entry.Prompt;
        const std::string &right = back ? entry.Prompt : entry.Answer;
        made.Answers.push_back(right);
        if (entry.OwnChoicesOnly) {
            for (const std::string &choice : entry.Choices) {
                if (!choice.empty())
                    made.Answers.push_back(choice);
            }
            return question(std::move(made));
        }
        // The entry's own choices first, none like the right answer or another.
        std::vector<std::string> ownKeys {NormalizedAnswer(right)};
        std::vector<std::string> wrong;
        for (const std::string &choice : entry.Choices) {
            std::string key = NormalizedAnswer(choice);
            if (wrong.size() + 1 >= shown || !CanBeWrongAnswer(choice)
                || std::find(ownKeys.begin(), ownKeys.end(), key) != ownKeys.end())
                continue;
            ownKeys.push_back(std::move(key));
            wrong.push_back(choice);
        }
        ruledOut.clear();
        for (const std::string &key : ownKeys) {
            if (const auto found = side.Find(key))
                ruledOut.push_back(*found);
        }
        side.Choose(e, shown - 1 - wrong.size(), questionSeed, ruledOut, chosen);
        for (const std::uint32_t key : chosen)
            wrong.emplace_back(side.KeyText(key));
        // The right answer takes a place of its own among them.
        const std::size_t place = wrong.empty() ? 0 : Mix(questionSeed) % (wrong.size() + 1);
        made.Answers.clear();
        for (std::size_t k = 0; k <= wrong.size(); ++k) {
            if (k == place)
                made.Answers.push_back(right);
            if (k < wrong.size())
                made.Answers.push_back(std::move(wrong[k]));
        }
        made.Right = place;
        question(std::move(made));
    };
    for (std::size_t e = 0; e < entries.size(); ++e) {
        if (forward || entries[e].OwnChoicesOnly)
            ask(e, false);
        if (backward && !entries[e].OwnChoicesOnly)
            ask(e, true);
    }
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
