// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The meeting point of the program's entry, which knows no Qt, and the window module, which holds
// the window and every Qt library it needs. The entry loads the module only when a window is
// wanted, so that checking and converting files never pays for loading Qt.

/// The module's one exported function: runs the window as main() would, with main's arguments.
/// Its name is looked up with dlsym().
#define QUENLARK_WINDOW_ENTRY QuenlarkWindowMain

extern "C" {
using TWindowEntry = int(int argc, char *argv[]);
}
