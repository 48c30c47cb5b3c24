// SPDX-License-Identifier: GPL-3.0-or-later
// The window module: the main window and its application, loaded by the program's entry.
#include "app/WindowEntry.h"
#include "ui/ApplicationSetup.h"
#include "ui/Unit1.h"

#include <QApplication>

#include <type_traits>

extern "C" __attribute__((visibility("default"))) int QUENLARK_WINDOW_ENTRY(int argc, char *argv[])
{
    // QApplication keeps a reference to argc: it lives until this function returns.
    QApplication app(argc, argv);
    quenlark::SetUpApplication(app);
    quenlark::TForm1 form1;
    // The lesson's name as the file system spells it: Qt has taken its own options out of
    // argv, and a QString would spoil a name that is no valid UTF-8.
    if (argc > 1)
        form1.openFileNameAtStartUp(argv[1]);
    form1.show();
    return app.exec();
}

// The entry calls this function through TWindowEntry.
static_assert(std::is_same_v<decltype(QUENLARK_WINDOW_ENTRY), TWindowEntry>);
