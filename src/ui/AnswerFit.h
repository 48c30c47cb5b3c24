// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QFontMetrics>

#include <memory>
#include <string_view>
#include <vector>

namespace quenlark {

/// Whether an answer (UTF-8) fits a row of the given width in a font, as the font's metrics
/// measure the whole text. Most answers of a large lesson are far from the edge: for a text of
/// characters that are laid out one after another (Latin, Greek, Cyrillic, punctuation), the sum
/// of the characters' own advances, each measured once, decides when it is clearly within the
/// row or clearly past it; only a text near the edge, or with other characters, is laid out
/// whole.
class TAnswerFit final
{
public:
    TAnswerFit(const QFont &font, int width);

    bool operator()(std::string_view utf8) const;

    /// How far the sum of advances may be from the text's laid-out width, against the width:
    /// kerning and the rounding of each advance move it by much less.
    static constexpr double kMargin = 0.2;

private:
    QFontMetrics m_metrics;
    int m_width;
    /// The advance of each character below kSimpleEnd, -1 until measured; shared by the copies
    /// of this object, as std::function makes them.
    std::shared_ptr<std::vector<int>> m_advances;
};

} // namespace quenlark
