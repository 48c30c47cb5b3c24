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

/// A copy of a TrueType outline face that every text engine lays out as Windows does: with
/// its usWinAscent and usWinDescent and no line gap, whatever its USE_TYPO_METRICS flag says.
/// The hhea and typographic metrics are set to them, the flag is cleared, and embedded bitmap
/// strikes, which bring line metrics of their own, are dropped (so a face that has nothing
/// but bitmaps is not for this).
/// @return the changed face, or an empty array when data is not a TrueType face with hhea
///         and OS/2 tables.
QByteArray WithWindowsLineMetrics(const QByteArray &data);

} // namespace quenlark
