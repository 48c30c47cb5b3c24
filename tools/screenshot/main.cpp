// SPDX-License-Identifier: GPL-3.0-or-later
// Makes the README's picture of a running lesson: opens a lesson, starts it, strikes one
// wrong answer through, and saves the screen around the main window as PNG.
//   quenlark_screenshot LESSON OUTPUT.png

#include "ui/ApplicationSetup.h"
#include "ui/Unit1.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 3) {
        qCritical("usage: quenlark_screenshot LESSON OUTPUT.png");
        return 2;
    }
    quenlark::SetUpApplication(app);
    const QString lesson = QString::fromLocal8Bit(argv[1]);
    const QString output = QString::fromLocal8Bit(argv[2]);

    quenlark::TForm1 window;
    window.openAtStartUp(lesson);
    window.show();

    QTimer::singleShot(500, &window, [&] {
        window.findChild<QAction *>(QStringLiteral("N6"))->trigger();
        const int right = window.lessonState().CorrectSlot;
        const int wrong = right == 1 ? 2 : 1;
        window.findChild<QPushButton *>(QStringLiteral("Button%1").arg(wrong))->click();
    });
    QTimer::singleShot(1500, &window, [&] {
        const QRect frame = window.frameGeometry();
        const QPixmap shot = window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
        app.exit(shot.save(output) ? 0 : 1);
    });
    return app.exec();
}
