// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/AnswerFit.h"

#include <QString>

namespace quenlark {

namespace {

/// Characters laid out one by one at their own advances: Latin, Greek and Cyrillic without the
/// combining marks, and general punctuation.
constexpr char32_t kSimpleEnd = 0x2070;

bool Simple(char32_t c) noexcept
{
    return c >= 0x20 && c < kSimpleEnd && !(c >= 0x0300 && c < 0x0370) && (c < 0x0500 || c >= 0x2000)
           && !(c >= 0x200B && c < 0x2010) && !(c >= 0x2028 && c < 0x2030) && !(c >= 0x2060);
}

} // namespace

TAnswerFit::TAnswerFit(const QFont &font, int width)
    : m_metrics(font)
    , m_width(width)
    , m_advances(std::make_shared<std::vector<int>>(kSimpleEnd, -1))
{}

bool TAnswerFit::operator()(std::string_view utf8) const
{
    const auto exact = [&] {
        return m_metrics.horizontalAdvance(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())))
               <= m_width;
    };
    std::vector<int> &advances = *m_advances;
    long long sum = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        char32_t c = lead;
        std::size_t length = 1;
        if (lead >= 0xC0 && lead < 0xE0 && i + 1 < utf8.size()) {
            c = ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
            length = 2;
        } else if (lead >= 0xE0 && lead < 0xF0 && i + 2 < utf8.size()) {
            c = ((lead & 0x0Fu) << 12) | ((static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) << 6)
                | (static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu);
            length = 3;
        } else if (lead >= 0x80) {
            return exact();
        }
        if (!Simple(c))
            return exact();
        int &advance = advances[c];
        if (advance < 0)
            advance = m_metrics.horizontalAdvance(QChar(c));
        sum += advance;
        i += length;
    }
    const double within = static_cast<double>(m_width) * (1.0 - kMargin);
    const double past = static_cast<double>(m_width) * (1.0 + kMargin);
    if (static_cast<double>(sum) < within)
        return true;
    if (static_cast<double>(sum) > past)
        return false;
    return exact();
}

} // namespace quenlark
