// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/ImportText.h"

namespace quenlark::test {

/// The true/false answers the tests' imports write: the ones both of the program's catalogues
/// give the readers.
inline constexpr TTrueFalseWords kTrueFalseWords {"Верно", "Неверно"};

} // namespace quenlark::test
