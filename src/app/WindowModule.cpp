// SPDX-License-Identifier: GPL-3.0-or-later
// The window module: the main window and its application, loaded by the program's entry.
#include "app/WindowEntry.h"
#include "ui/ApplicationSetup.h"

#include <type_traits>

extern "C" __attribute__((visibility("default"))) int QUENLARK_WINDOW_ENTRY(int argc, char *argv[])
{
    // The application object keeps a reference to argc: it lives until this function returns.
    return quenlark::RunWindow(argc, argv);
}

// The entry calls this function through TWindowEntry.
static_assert(std::is_same_v<decltype(QUENLARK_WINDOW_ENTRY), TWindowEntry>);
