// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"
#include "ui/ApplicationSetup.h"
#include "ui/Unit1.h"

#include <QApplication>

#include <csignal>
#include <iostream>

int main(int argc, char *argv[])
{
    // A file-size limit makes a write fail (EFBIG) instead of killing the program: the write is
    // then reported and its temporary file removed.
    std::signal(SIGXFSZ, SIG_IGN);
    // Checking lessons and the like needs no display, so it comes before the application.
    if (const auto status = quenlark::RunCommandLine(argc, argv, std::cout, std::cerr))
        return *status;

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
