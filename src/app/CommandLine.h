// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <span>
#include <string_view>

namespace quenlark {

/// Whether the arguments (the program's, after its name) ask for a command that needs no window:
/// --check, --convert, --help, -h, --version.
bool IsCommand(std::span<const std::string_view> arguments) noexcept;

/// Runs what the command line asks that needs no window: --check FILE..., --convert IN OUT,
/// --help, --version; an unknown option is said on err. Holds no state between runs and never
/// ends the process: the caller decides what a signal does (the program ignores SIGPIPE for a
/// command, so that a reader gone is a report that cannot be written).
/// @param arguments the program's arguments after its name
/// @param folder the folder a relative file name is found in; empty: the process's own
/// @return the exit status, or nothing when the program should open its window.
std::optional<int> RunCommandLine(std::span<const std::string_view> arguments, std::ostream &out, std::ostream &err,
                                  const std::filesystem::path &folder = {});

} // namespace quenlark
