// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>

#include <memory>
#include <string_view>

namespace quenlark {

/// Whether an answer (UTF-8) fits a row of the given width in a font, as the font's metrics
/// measure the whole text. Most answers of a large lesson are far from the edge: for a text of
/// characters that are laid out one after another (Latin, Greek, Cyrillic, punctuation), the
/// characters' own advances and the kerning of each pair of them, each measured once, add up to
/// the text's width; only a text within a small margin of the edge, or with other characters, is
/// laid out whole.
class TAnswerFit final
{
public:
    TAnswerFit(const QFont &font, int width);

    bool operator()(std::string_view utf8) const;

    /// How far the sum of advances and pair kerning may be from the text's laid-out width,
    /// against the width: a ligature of three letters or other shaping moves it by much less.
    static constexpr double kMargin = 0.03;

private:
    struct TMeasured;

    QFontMetrics m_metrics;
    QFontMetricsF m_exactMetrics;
    int m_width;
    /// What was measured so far, shared by the copies of this object, as std::function makes them.
    std::shared_ptr<TMeasured> m_measured;
};

} // namespace quenlark
