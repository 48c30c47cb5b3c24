// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>

namespace quenlark {

/// Loads the Tahoma and MS Sans Serif faces that Debian's fonts-wine installs, when they are
/// there. Runs once; later calls do nothing.
void LoadApplicationFonts();

/// Tahoma at a character height in pixels, or the system's sans-serif face without it.
QFont Tahoma(int pixelSize, bool bold = false);

/// MS Sans Serif at a character height in pixels, or the system's sans-serif face without it.
QFont MsSansSerif(int pixelSize, bool bold = false);

} // namespace quenlark
