// SPDX-License-Identifier: GPL-3.0-or-later
// The window module: the main window and its application, loaded by the program's entry.
#include "app/Messages.h"
#include "app/WindowEntry.h"
#include "ui/ApplicationSetup.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <type_traits>

namespace {

/// Qt's messages while the application object is made: written as Qt writes them, but for a
/// fatal one, which there is Qt's platform plugin failing to start (no display could be opened,
/// as said by the messages before it): that ends the program with a sentence and status 2, not
/// with Qt's abort().
void StartUpMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg) {
        std::fputs(quenlark::NoPlatformText().c_str(), stderr);
        std::_Exit(2);
    }
    std::fprintf(stderr, "%s\n", qFormatLogMessage(type, context, message).toLocal8Bit().constData());
}

} // namespace

extern "C" __attribute__((visibility("default"))) int QUENLARK_WINDOW_ENTRY(int argc, char *argv[])
{
    // The application object keeps a reference to argc: it lives until this function returns.
    return quenlark::RunWindow(argc, argv, StartUpMessage);
}

// The entry calls this function through TWindowEntry.
static_assert(std::is_same_v<decltype(QUENLARK_WINDOW_ENTRY), TWindowEntry>);
