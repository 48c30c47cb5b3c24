// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <iosfwd>
#include <optional>

namespace quenlark {

/// Runs what the command line asks that needs no window: --check FILE..., --convert IN OUT,
/// --help, --version.
/// @return the exit status, or nothing when the program should open its window.
std::optional<int> RunCommandLine(int argc, const char *const argv[], std::ostream &out, std::ostream &err);

} // namespace quenlark
