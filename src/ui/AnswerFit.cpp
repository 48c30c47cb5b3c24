// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/AnswerFit.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace quenlark {

namespace {

/// Characters laid out one by one at their own advances: Latin, Greek and Cyrillic without the
/// combining marks, and general punctuation.
constexpr char32_t kSimpleEnd = 0x2070;

/// The characters whose pairs are measured: a lesson's texts use a few alphabets' letters.
constexpr std::size_t kPairCharacters = 256;

bool Simple(char32_t c) noexcept
{
    return c >= 0x20 && c < kSimpleEnd && !(c >= 0x0300 && c < 0x0370) && (c < 0x0500 || c >= 0x2000)
           && !(c >= 0x200B && c < 0x2010) && !(c >= 0x2028 && c < 0x2030) && !(c >= 0x2060);
}

bool Continues(std::string_view utf8, std::size_t i) noexcept
{
    return i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0u) == 0x80u;
}

} // namespace

struct TAnswerFit::TMeasured
{
    /// Each simple character's place in the tables below, -1 until it was met.
    std::vector<std::int16_t> Place = std::vector<std::int16_t>(kSimpleEnd, -1);
    std::vector<QChar> Characters;
    std::vector<double> Advances;
    /// The room each character takes after another, first by second, places as above: the
    /// width of the two laid out together less the first one's advance, so that its kerning is
    /// in; NaN until measured.
    std::vector<float> Steps =
        std::vector<float>(kPairCharacters * kPairCharacters, std::numeric_limits<float>::quiet_NaN());
    /// Whether a character after another ever took less than no room, so that a text's width may
    /// shrink as it grows.
    bool Shrinks = false;
};

TAnswerFit::TAnswerFit(const QFont &font, int width)
    : m_metrics(font)
    , m_exactMetrics(font)
    , m_width(width)
    , m_measured(std::make_shared<TMeasured>())
{}

bool TAnswerFit::operator()(std::string_view utf8) const
{
    const auto exact = [&] {
        return m_metrics.horizontalAdvance(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())))
               <= m_width;
    };
    TMeasured &measured = *m_measured;
    const double within = static_cast<double>(m_width) * (1.0 - kMargin);
    const double past = static_cast<double>(m_width) * (1.0 + kMargin);
    double sum = 0;
    int previous = -1;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        char32_t c = lead;
        std::size_t length = 1;
        if (lead >= 0xC2 && lead < 0xE0 && Continues(utf8, i + 1)) {
            c = ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
            length = 2;
        } else if (lead >= 0xE0 && lead < 0xF0 && Continues(utf8, i + 1) && Continues(utf8, i + 2)) {
            c = ((lead & 0x0Fu) << 12) | ((static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) << 6)
                | (static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu);
            length = 3;
        } else if (lead >= 0x80) {
            return exact();
        }
        if (!Simple(c))
            return exact();
        std::int16_t &place = measured.Place[c];
        if (place < 0) {
            if (measured.Characters.size() == kPairCharacters)
                return exact();
            place = static_cast<std::int16_t>(measured.Characters.size());
            measured.Characters.emplace_back(static_cast<char16_t>(c));
            measured.Advances.push_back(m_exactMetrics.horizontalAdvance(measured.Characters.back()));
        }
        double step = measured.Advances[static_cast<std::size_t>(place)];
        if (previous >= 0) {
            float &after =
                measured.Steps[static_cast<std::size_t>(previous) * kPairCharacters + static_cast<std::size_t>(place)];
            if (std::isnan(after)) {
                const QChar both[] = {measured.Characters[static_cast<std::size_t>(previous)],
                                      measured.Characters[static_cast<std::size_t>(place)]};
                after = static_cast<float>(m_exactMetrics.horizontalAdvance(QString(both, 2))
                                           - measured.Advances[static_cast<std::size_t>(previous)]);
                if (after < 0)
                    measured.Shrinks = true;
            }
            step = after;
        }
        sum += step;
        // Far past the edge is past it whatever follows, unless a text can shrink.
        if (sum > past && !measured.Shrinks)
            return false;
        previous = place;
        i += length;
    }
    if (sum < within)
        return true;
    if (sum > past)
        return false;
    return exact();
}

} // namespace quenlark
