// SPDX-License-Identifier: GPL-3.0-or-later
// The program as one executable linked to the window's library and Qt, its command line
// included: what `quenlark` is measured against, side by side.
#include "app/CommandLine.h"
#include "ui/ApplicationSetup.h"

#include <iostream>

int main(int argc, char *argv[])
{
    if (const auto status = quenlark::RunCommandLine(argc, argv, std::cout, std::cerr))
        return *status;
    return quenlark::RunWindow(argc, argv);
}
