// SPDX-License-Identifier: GPL-3.0-or-later
// Standard controls keep the platform's colours on the windows' own backgrounds, and message
// boxes use the windows' font at a width that shows their whole title.

#include "content/QuestionTable.h"
#include "support/ModalDialogs.h"
#include "support/TestText.h"
#include "ui/ErrorHandler.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/Unit5.h"
#include "ui/Unit6.h"

#include <QAction>
#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace quenlark;
using quenlark::test::ModalAnswer;

class TestSystemLook final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void controlsKeepThePlatformsColours_data();
    void controlsKeepThePlatformsColours();
    void messageBoxesFitTheirTitles_data();
    void messageBoxesFitTheirTitles();

private:
    std::unique_ptr<QTemporaryDir> m_config;
    TLessonState m_state;
};

void TestSystemLook::init()
{
    m_config = std::make_unique<QTemporaryDir>();
    QVERIFY(m_config->isValid());
    quenlark::test::UseConfigFolder(*m_config);
}

void TestSystemLook::controlsKeepThePlatformsColours_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    for (int slot = 1; slot <= 5; ++slot)
        QTest::addRow("answer button %d", slot) << "Form1" << QString("Button%1").arg(slot);
    QTest::newRow("parameters: Ок") << "Form2"
                                    << "Button1";
    QTest::newRow("parameters: check box") << "Form2"
                                           << "CheckBox1";
    QTest::newRow("parameters: number field") << "Form2"
                                              << "SpinEdit1";
    QTest::newRow("result: Ok") << "Form3"
                                << "Button1";
    QTest::newRow("help: Ok") << "Form5"
                              << "Button1";
    QTest::newRow("help: text") << "Form5"
                                << "Memo1";
    QTest::newRow("about: Ok") << "Form6"
                               << "Button1";
    QTest::newRow("about: text") << "Form6"
                                 << "RichEdit1";
}

void TestSystemLook::controlsKeepThePlatformsColours()
{
    QFETCH(QString, window);
    QFETCH(QString, control);

    std::unique_ptr<QWidget> shown;
    if (window == "Form1")
        shown = std::make_unique<TForm1>();
    else if (window == "Form2")
        shown = std::make_unique<TForm2>(nullptr, m_state);
    else if (window == "Form3")
        shown = std::make_unique<TForm3>(nullptr, 1, 2, 3);
    else if (window == "Form5")
        shown = std::make_unique<TForm5>(nullptr);
    else
        shown = std::make_unique<TForm6>(nullptr);
    auto *widget = shown->findChild<QWidget *>(control);
    QVERIFY(widget);
    // The window's own background differs from the platform's, so inheriting it would show.
    QVERIFY(shown->palette().color(QPalette::Window) != QApplication::palette().color(QPalette::Window)
            || window == "Form1");

    const QPalette system = QApplication::palette(widget);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (const QPalette::ColorRole role :
             {QPalette::Window, QPalette::WindowText, QPalette::Button, QPalette::ButtonText, QPalette::Base,
              QPalette::Text, QPalette::Light, QPalette::Dark, QPalette::Shadow}) {
            // A disabled control's face has the platform's half-light shade.
            const QColor expected = group == QPalette::Disabled && role == QPalette::Button
                                        ? system.color(QPalette::Disabled, QPalette::Midlight)
                                        : system.color(group, role);
            QVERIFY2(widget->palette().color(group, role) == expected,
                     qPrintable(QString("group %1, role %2: %3 instead of %4")
                                    .arg(group)
                                    .arg(role)
                                    .arg(widget->palette().color(group, role).name(), expected.name())));
        }
    }
    // Disabled looks other than enabled even without a caption.
    QVERIFY(widget->palette().color(QPalette::Disabled, QPalette::Button)
            != widget->palette().color(QPalette::Active, QPalette::Button));
}

void TestSystemLook::messageBoxesFitTheirTitles_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("error box") << "ErrorBox";
    QTest::newRow("information box") << "InformationBox";
}

void TestSystemLook::messageBoxesFitTheirTitles()
{
    QFETCH(QString, box);

    QString family;
    int pixelSize = 0;
    int width = 0;
    int titleWidth = 0;
    ModalAnswer answer(
        [&](QWidget *modal) {
            auto *message = qobject_cast<QMessageBox *>(modal);
            QVERIFY(message);
            QCOMPARE(message->objectName(), box);
            auto *text = message->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            QVERIFY(text);
            family = QFontInfo(text->font()).family();
            pixelSize = QFontInfo(text->font()).pixelSize();
            width = message->width();
            QFont titleFont = QApplication::font();
            titleFont.setBold(true);
            titleWidth = QFontMetrics(titleFont).horizontalAdvance(message->windowTitle());
            message->close();
        },
        "QMessageBox");

    TForm1 window;
    if (box == "ErrorBox") {
        RunHandler([] { throw InOutError(2); });
    } else {
        quenlark::test::WriteSettingsFile(*m_config, "false\r\n200\r\n");
        const std::string lesson =
            quenlark::test::WriteFile(*m_config, QStringLiteral("one.qk"), "Q\r\n@R\r\nW\r\n#\r\n#\r\n#\r\n");
        window.openAtStartUp(QString::fromStdString(lesson));
        window.show();
        QTRY_COMPARE(window.lessonState().QuestionCount, 1);
        window.findChild<QAction *>(QStringLiteral("N6"))->trigger();
        window.findChild<QAction *>(QStringLiteral("N7"))->trigger(); // "Урок прерван!"
    }
    QCOMPARE(answer.answered(), 1);
    QCOMPARE(family, QString("Tahoma"));
    QCOMPARE(pixelSize, 11);
    // Room for the title beside the window manager's icon and three buttons.
    QVERIFY2(width >= titleWidth + 100, qPrintable(QString("%1 < %2 + 100").arg(width).arg(titleWidth)));
}

QTEST_MAIN(TestSystemLook)
#include "tst_systemlook.moc"
