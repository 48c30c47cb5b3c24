// SPDX-License-Identifier: GPL-3.0-or-later
// The program as one executable linked to the window's library and Qt, its command line
// included: what `quenlark` is measured against, side by side.
#include "app/CommandLine.h"
#include "ui/ApplicationSetup.h"
#include "ui/Unit1.h"

#include <QApplication>

#include <iostream>

int main(int argc, char *argv[])
{
    if (const auto status = quenlark::RunCommandLine(argc, argv, std::cout, std::cerr))
        return *status;

    QApplication app(argc, argv);
    quenlark::SetUpApplication(app);
    quenlark::TForm1 form1;
    if (argc > 1)
        form1.openFileNameAtStartUp(argv[1]);
    form1.show();
    return app.exec();
}
