// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace quenlark {

/// The user's home folder: HOME when it is an absolute path, otherwise the home folder of the
/// user's account; empty when there is neither. A relative HOME would put the user's files
/// wherever the program was started from, so it counts as no HOME at all.
std::string HomeFolder();

/// A folder named by an XDG base directory variable (XDG_CONFIG_HOME, XDG_DATA_HOME): the
/// variable's value when it is an absolute path, otherwise underHome in the home folder
/// ("<home>/.config"); empty when there is no home folder either.
std::string UserFolder(const char *variable, std::string_view underHome);

} // namespace quenlark
