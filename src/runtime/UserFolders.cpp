// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/UserFolders.h"

#include <cstdlib>

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

namespace quenlark {

namespace {

/// The variable's value when it is an absolute path; empty otherwise (unset, empty, relative).
std::string AbsoluteVariable(const char *variable)
{
    const char *value = std::getenv(variable);
    // The null test must come first, since getenv gives null for an unset variable; an empty value
    // fails the slash test on its terminator.
    return value != nullptr && value[0] == '/' ? std::string(value) : std::string();
}

} // namespace

std::string HomeFolder()
{
    if (std::string home = AbsoluteVariable("HOME"); !home.empty())
        return home;
#ifndef _WIN32
    // The entry lies in storage that a later getpwuid call may overwrite, so the folder is
    // returned as a string copy.
    if (const passwd *entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
#endif
    return {};
}

std::string UserFolder(const char *variable, std::string_view underHome)
{
    // The value stands alone: "/cfg" gives "/cfg", without underHome.
    if (std::string folder = AbsoluteVariable(variable); !folder.empty())
        return folder;
    std::string home = HomeFolder();
    // Without this check, ".config" would become "/.config", at the file system's root.
    if (home.empty())
        return {};
    return home + "/" + std::string(underHome);
}

} // namespace quenlark
