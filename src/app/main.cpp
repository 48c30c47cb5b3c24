// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"
#include "ui/ApplicationSetup.h"
#include "ui/Unit1.h"

#include <QApplication>

#include <iostream>

int main(int argc, char *argv[])
{
    // Checking lessons and the like needs no display, so it comes before the application.
    if (const auto status = quenlark::RunCommandLine(argc, argv, std::cout, std::cerr))
        return *status;

    QApplication app(argc, argv);
    quenlark::SetUpApplication(app);
    quenlark::TForm1 form1;
    if (const QStringList arguments = QApplication::arguments(); arguments.size() > 1)
        form1.openAtStartUp(arguments.at(1));
    form1.show();
    return app.exec();
}
