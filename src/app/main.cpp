// SPDX-License-Identifier: GPL-3.0-or-later
// The program's entry. It links no Qt library: checking and converting files start as quickly as
// any small command. The window lives in a module of its own, loaded only when it is wanted, from
// the same place relative to this program in the build tree as where it is installed.
#include "app/CommandLine.h"
#include "app/Messages.h"
#include "app/WindowEntry.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include <dlfcn.h>
#include <unistd.h>

#define QUENLARK_STRINGIFY2(name) #name
#define QUENLARK_STRINGIFY(name) QUENLARK_STRINGIFY2(name)

namespace {

/// The window module's path: QUENLARK_WINDOW_MODULE (relative to this program's folder) from
/// the folder this program's file lies in, its symbolic links followed; empty when the system
/// does not tell where this program lies.
std::string WindowModulePath()
{
    std::string self(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", self.data(), self.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= self.size())
        return {};
    self.resize(static_cast<std::size_t>(length));
    return self.substr(0, self.rfind('/') + 1) + QUENLARK_WINDOW_MODULE;
}

bool IsSet(const char *name)
{
    const char *const value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

/// Whether no display can be opened, as far as the environment tells before Qt is loaded: no
/// platform is named (QT_QPA_PLATFORM or Qt's -platform option), neither an X display nor a
/// Wayland one is set, and the session is no Wayland session (where Wayland's own default
/// socket may still serve). Qt would then end the program with abort().
bool NoDisplay(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "-platform" || argument == "--platform" || argument.starts_with("-platform="))
            return false;
    }
    if (IsSet("QT_QPA_PLATFORM") || IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY"))
        return false;
    const char *const session = std::getenv("XDG_SESSION_TYPE");
    return session == nullptr || std::string_view(session) != "wayland";
}

} // namespace

int main(int argc, char *argv[])
{
    // A file-size limit makes a write fail (EFBIG) instead of killing the program: the write is
    // then reported and its temporary file removed.
    std::signal(SIGXFSZ, SIG_IGN);
    // Checking lessons and the like needs no display, so it comes before the window.
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    // A reader that went away is a report that cannot be written (EPIPE, exit status 2), not the
    // end of the program by a signal halfway through.
    if (quenlark::IsCommand(arguments))
        std::signal(SIGPIPE, SIG_IGN);
    if (const auto status = quenlark::RunCommandLine(arguments, std::cout, std::cerr))
        return *status;

    if (NoDisplay(argc, argv)) {
        std::cerr << quenlark::NoDisplayText();
        return 2;
    }
    const std::string module = WindowModulePath();
    if (module.empty()) {
        std::cerr << quenlark::NoOwnFileText(std::strerror(errno));
        return 2;
    }
    // Lazy binding, as for a library the program links: the window's start-up stays the same.
    void *const handle = dlopen(module.c_str(), RTLD_LAZY | RTLD_LOCAL);
    void *const entry = handle != nullptr ? dlsym(handle, QUENLARK_STRINGIFY(QUENLARK_WINDOW_ENTRY)) : nullptr;
    if (entry == nullptr) {
        std::cerr << quenlark::WindowNotLoadedText(dlerror());
        return 2;
    }
    // The module stays loaded until the process ends: Qt's libraries run code at exit.
    return reinterpret_cast<TWindowEntry *>(entry)(argc, argv);
}
