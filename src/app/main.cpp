// SPDX-License-Identifier: GPL-3.0-or-later
// The program's entry. It links no Qt library: checking and converting files start as quickly as
// any small command. The window lives in a module of its own, loaded only when it is wanted, from
// the same place relative to this program in the build tree as where it is installed.
#include "app/CommandLine.h"
#include "app/Messages.h"
#include "app/WindowEntry.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <string>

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

} // namespace

int main(int argc, char *argv[])
{
    // A file-size limit makes a write fail (EFBIG) instead of killing the program: the write is
    // then reported and its temporary file removed.
    std::signal(SIGXFSZ, SIG_IGN);
    // Checking lessons and the like needs no display, so it comes before the window.
    if (const auto status = quenlark::RunCommandLine(argc, argv, std::cout, std::cerr))
        return *status;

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
