// SPDX-License-Identifier: GPL-3.0-or-later
// The program as one executable linked to the window's library and Qt, its command line
// included: what `quenlark` is measured against, side by side.
#include "app/CommandLine.h"
#include "ui/ApplicationSetup.h"

#include <csignal>
#include <iostream>
#include <string_view>
#include <vector>

int main(int argc, char *argv[])
{
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    if (quenlark::IsCommand(arguments))
        std::signal(SIGPIPE, SIG_IGN);
    if (const auto status = quenlark::RunCommandLine(arguments, std::cout, std::cerr))
        return *status;
    return quenlark::RunWindow(argc, argv);
}
