// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

namespace quenlark {

/// The About window's banner: the product name on a 256-colour picture of 369 x 57 pixels.
/// Drawn afresh on each call; the same fonts give the same picture.
QImage MakeBanner();

} // namespace quenlark
