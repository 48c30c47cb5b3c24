// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFont>

namespace quenlark {

/// Tahoma at a character height in pixels, or the system's sans-serif face without it.
/// The face is read from Debian's fonts-wine the first time it is asked for.
QFont Tahoma(int pixelSize, bool bold = false);

/// MS Sans Serif at a character height in pixels, or the system's sans-serif face without it.
/// The face is read from Debian's fonts-wine the first time it is asked for.
QFont MsSansSerif(int pixelSize, bool bold = false);

/// A TrueType face's line metrics in font units: the height above the baseline and below it.
struct TLineMetrics {
    int Ascent = 0;
    int Descent = 0;
};

/// A copy of a TrueType face that every text engine lays out with the given line metrics and
/// no line gap: the hhea and OS/2 tables carry them, the OS/2 flag USE_TYPO_METRICS is
/// cleared, and embedded bitmap strikes, which bring line metrics of their own, are dropped. An empty line metrics keeps the face's own usWinAscent and usWinDescent, which
/// Windows lays a face out with whatever that flag says.
/// @return the changed face, or an empty array when data is not a TrueType face with hhea
///         and OS/2 tables.
QByteArray WithWindowsLineMetrics(const QByteArray &data, TLineMetrics metrics = {});

} // namespace quenlark
