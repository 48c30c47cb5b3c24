// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include <sys/types.h>

namespace quenlark {

// The trainer's temporary files. A write goes to an unnamed file of the target's folder
// (O_TMPFILE): a run killed while it writes leaves nothing. A new file gets its name by a link
// straight to it; a file that is replaced gets a marked name just before the rename over it, and
// only a run killed between that link and the rename leaves a file behind. That name is
// "<file>.quenlark-<process id>.<6 letters or digits>.tmp", which no file of the user's carries by
// chance, and the file carries the extended attribute "user.quenlark.temporary" naming the file it
// was to replace. The clean-up removes only a regular file with both, of a process that no longer
// runs; where the attribute cannot be read (a file system without user attributes) a leftover is
// left rather than a file of the user's risked. A folder without O_TMPFILE gets the marked file at
// once, with the attribute, and the same clean-up.

/// A marked temporary name for path, of this process, with letters drawn afresh each call.
std::string MarkedTemporary(const std::string &path);

/// The process that made a temporary file of the file called target, by the temporary's name
/// "<target>.quenlark-<pid>.XXXXXX.tmp"; 0 for any other name.
pid_t TemporaryOwner(std::string_view name, std::string_view target) noexcept;

/// Gives the file open as fd the temporary's attribute naming the file it is to replace (target,
/// its name without the folder). Where the file system keeps no such attribute the file stays
/// without it.
void MarkTemporary(int fd, const std::string &target) noexcept;
/// Takes the temporary's attribute off the file open as fd, where it has one.
void UnmarkTemporary(int fd) noexcept;
/// Whether the file open as fd carries the temporary's attribute for the file named target.
bool CarriesTemporaryMark(int fd, const std::string &target) noexcept;

} // namespace quenlark
