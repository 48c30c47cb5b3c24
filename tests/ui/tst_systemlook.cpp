// SPDX-License-Identifier: GPL-3.0-or-later
// Standard controls keep the platform's colours on the windows' own backgrounds, message
// boxes use the windows' font at a width that shows their whole title, and the focused control
// shows a focus frame that can be seen.

#include "content/QuestionTable.h"
#include "support/ModalDialogs.h"
#include "support/SettableClock.h"
#include "support/TestText.h"
#include "ui/ApplicationSetup.h"
#include "ui/ErrorHandler.h"
#include "ui/StatisticsDialog.h"
#include "ui/SystemLook.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/Unit5.h"
#include "ui/Unit6.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QChartView>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace quenlark;
using quenlark::test::ModalAnswer;

// Runs its checks on real windows. The clock and the lesson state are shared by all tests of the
// class, while the configuration folder is renewed before each run.
class TestSystemLook final : public QObject
{
    Q_OBJECT

    /// The windows' clock: no test reads the real date or time zone.
    quenlark::test::SettableClock m_clock;

private slots:
    // Qt Test calls initTestCase() once before all tests, and init() before each test and each of
    // its data rows.
    void initTestCase();
    void init();
    void controlsKeepThePlatformsColours_data();
    void controlsKeepThePlatformsColours();
    void messageBoxesFitTheirTitles_data();
    void messageBoxesFitTheirTitles();
    void contrastRatio_data();
    void contrastRatio();
    void focusFrameStandsOut_data();
    void focusFrameStandsOut();

private:
    // Held by pointer so that init() can replace it; dropping the old object also removes its
    // folder from disk.
    std::unique_ptr<QTemporaryDir> m_config;
    // Kept in the test object so that it outlives the dialogs that are built from it.
    TLessonState m_state;
};

namespace {

/// The rows of the dialogs' standard controls, in the columns "window" and "control".
void AddDialogControlRows()
{
    // Two tests share these rows, so a control added here is checked for its colours and for its
    // focus frame. The caller must have added exactly the two text columns before the call, in the
    // order window, control.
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

/// The dialog called window ("Form2", "Form3", "Form5" or "Form6"); the parameters show state.
std::unique_ptr<QWidget> MakeDialog(const QString &window, TLessonState &state)
{
    // The main window is not made here, as it needs a clock; the tests build it themselves. An
    // unknown name gives null, which the callers check before using the result.
    if (window == "Form2")
        return std::make_unique<TForm2>(nullptr, state);
    if (window == "Form3")
        return std::make_unique<TForm3>(nullptr, 1, 2, 3);
    if (window == "Form5")
        return std::make_unique<TForm5>(nullptr);
    if (window == "Form6")
        return std::make_unique<TForm6>(nullptr);
    return nullptr;
}

} // namespace

void TestSystemLook::initTestCase()
{
    // The program's own set-up, style included.
    SetUpApplication(*qApp);
    // The focus frame test relies on this style being the application's, so a set-up that installs
    // another one stops the run at the start.
    QVERIFY(qobject_cast<TFocusFrameStyle *>(QApplication::style()));
}

void TestSystemLook::init()
{
    // The former folder is deleted by this assignment, so the program has to be pointed at the new
    // one before a window is made.
    m_config = std::make_unique<QTemporaryDir>();
    QVERIFY(m_config->isValid());
    quenlark::test::UseConfigFolder(*m_config);
}

void TestSystemLook::controlsKeepThePlatformsColours_data()
{
    // Columns come before rows in Qt Test, and the shared helper called below adds rows only.
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    for (int slot = 1; slot <= 5; ++slot)
        QTest::addRow("answer button %d", slot) << "Form1" << QString("Button%1").arg(slot);
    AddDialogControlRows();
}

// Compares the palette a control ends up with, colour by colour, with the platform's palette. The
// window is only built and not put on the screen, since palettes can be read without painting.
void TestSystemLook::controlsKeepThePlatformsColours()
{
    QFETCH(QString, window);
    QFETCH(QString, control);

    // Both branches end as a pointer to QWidget that owns the window, so it is deleted at the end
    // of each row, also when a check fails early.
    std::unique_ptr<QWidget> shown =
        window == "Form1" ? std::make_unique<TForm1>(m_clock) : MakeDialog(window, m_state);
    QVERIFY(shown);
    auto *widget = shown->findChild<QWidget *>(control);
    QVERIFY(widget);
    // The window's own background differs from the platform's, so inheriting it would show.
    QVERIFY(shown->palette().color(QPalette::Window) != QApplication::palette().color(QPalette::Window)
            || window == "Form1");

    // Asked for with the widget, the application gives the palette set for that widget's class if
    // there is one, so such platform settings count as expected colours.
    const QPalette system = QApplication::palette(widget);
    // Three groups with nine roles each make 27 comparisons for one control; the first that
    // differs ends the row.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (const QPalette::ColorRole role :
             {QPalette::Window, QPalette::WindowText, QPalette::Button, QPalette::ButtonText, QPalette::Base,
              QPalette::Text, QPalette::Light, QPalette::Dark, QPalette::Shadow}) {
            // A disabled control's face has the platform's half-light shade.
            const QColor expected = group == QPalette::Disabled && role == QPalette::Button
                                        ? system.color(QPalette::Disabled, QPalette::Midlight)
                                        : system.color(group, role);
            // The message gives the group and role as the numbers of Qt's enumerations, then the
            // colour found and the colour expected.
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

// The box is modal and exists only while the call that opened it is waiting. It is therefore
// measured inside the handler, and the figures are compared after it has closed.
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
            // This is the object name Qt itself gives to the label with the message text.
            auto *text = message->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            QVERIFY(text);
            // QFontInfo tells the font really used, not the one asked for, so a substituted family
            // would show up in the comparison below.
            family = QFontInfo(text->font()).family();
            pixelSize = QFontInfo(text->font()).pixelSize();
            width = message->width();
            QFont titleFont = QApplication::font();
            // The title bar belongs to the window manager, so the title's width is estimated with
            // the application font in bold.
            titleFont.setBold(true);
            titleWidth = QFontMetrics(titleFont).horizontalAdvance(message->windowTitle());
            // Closing the box lets the call that opened it return, and the test goes on from
            // there.
            message->close();
        },
        "QMessageBox");

    TForm1 window(m_clock);
    if (box == "ErrorBox") {
        // The exception must not leave RunHandler: it is expected to end as the error box, which
        // the handler above answers.
        RunHandler([] { throw InOutError(2); });
    } else {
        quenlark::test::WriteSettingsFile(*m_config, "false\r\n200\r\n");
        const std::string lesson =
            quenlark::test::WriteFile(*m_config, QStringLiteral("one.qk"), "Q\r\n@R\r\nW\r\n#\r\n#\r\n#\r\n");
        window.openAtStartUp(QString::fromStdString(lesson));
        window.show();
        // The lesson's question has to be loaded before the actions below are triggered, so the
        // event loop runs until it is.
        QTRY_COMPARE(window.lessonState().QuestionCount, 1);
        window.findChild<QAction *>(QStringLiteral("N6"))->trigger();
        window.findChild<QAction *>(QStringLiteral("N7"))->trigger(); // "Урок прерван!"
    }
    // Checked before the figures, which would still be empty or zero if no box had come up.
    QCOMPARE(answer.answered(), 1);
    QCOMPARE(family, QString("Tahoma"));
    QCOMPARE(pixelSize, 11);
    // Room for the title beside the window manager's icon and three buttons.
    QVERIFY2(width >= titleWidth + 100, qPrintable(QString("%1 < %2 + 100").arg(width).arg(titleWidth)));
}

void TestSystemLook::contrastRatio_data()
{
    QTest::addColumn<QColor>("one");
    QTest::addColumn<QColor>("other");
    QTest::addColumn<double>("ratio");
    // Reference values of the WCAG formula.
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    // Equal colours give (L + 0.05) / (L + 0.05) = 1, the least ratio there is; black and white
    // give 1.05 / 0.05 = 21, the greatest.
    QTest::newRow("same colour") << QColor(0x40, 0x80, 0x80) << QColor(0x40, 0x80, 0x80) << 1.0;
    QTest::newRow("grey 777 on white") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.48;
    // Here the lighter colour comes first, unlike in the rows with white second. Dividing without
    // sorting the two would give about 0.10 instead of 10.27.
    QTest::newRow("order does not matter") << QColor(Qt::white) << QColor(0x00, 0x40, 0x80) << 10.27;
}

void TestSystemLook::contrastRatio()
{
    QFETCH(QColor, one);
    QFETCH(QColor, other);
    QFETCH(double, ratio);
    // The reference values are rounded to two decimals, so a difference below 0.01 counts as
    // equal.
    QVERIFY2(std::abs(ContrastRatio(one, other) - ratio) < 0.01,
             qPrintable(QString::number(ContrastRatio(one, other))));
}

void TestSystemLook::focusFrameStandsOut_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    // The test opens a lesson whose question has two answers for this row, because the button must
    // be enabled to take the focus.
    QTest::newRow("main: answer button") << "Form1"
                                         << "Button2";
    AddDialogControlRows();
    // The statistics rows cover two charts as well as a button, so the frame is also checked on
    // controls that are not standard ones.
    QTest::newRow("statistics: progress chart") << "StatisticsDialog"
                                                << "ProgressChart";
    QTest::newRow("statistics: forecast") << "StatisticsDialog"
                                          << "DueForecast";
    QTest::newRow("statistics: Закрыть") << "StatisticsDialog"
                                         << "CloseButton";
}

namespace {

/// Along a line of pixels from an edge towards the middle: whether 2 pixels or more side by side
/// differ by at least 3:1 between focused and unfocused.
bool FrameOnLine(const QImage &unfocused, const QImage &focused, QPoint from, QPoint step, int length)
{
    // Counts neighbouring pixels that differ enough and starts again at the first that does not,
    // so two separate thin lines do not pass for a frame. With ratios 3.5, 1.2, 4 and 5, the run
    // goes 1, 0, 1, 2 and the fourth pixel decides.
    int run = 0;
    for (int k = 0; k < length; ++k) {
        // The caller must keep the whole line inside both images: from is the first pixel and from
        // + (length - 1) * step the last.
        const QPoint at = from + k * step;
        if (ContrastRatio(unfocused.pixelColor(at), focused.pixelColor(at)) >= TFocusFrameStyle::kLeastContrast) {
            if (++run >= TFocusFrameStyle::kFrameWidth)
                return true;
        } else {
            run = 0;
        }
    }
    return false;
}

} // namespace

// Takes one picture of the control without focus and one with it, then looks for the frame in what
// differs between them. Anything else that changed between the two pictures would count as well,
// so size and state must stay the same.
void TestSystemLook::focusFrameStandsOut()
{
    QFETCH(QString, window);
    QFETCH(QString, control);

    std::unique_ptr<QWidget> shown;
    if (window == "Form1") {
        quenlark::test::WriteSettingsFile(*m_config, "false\r\n200\r\n");
        const std::string lesson =
            quenlark::test::WriteFile(*m_config, QStringLiteral("one.qk"), "Q\r\n@R\r\nW\r\n#\r\n#\r\n#\r\n");
        // Held as TForm1 at first because the calls below belong to that class; the general
        // pointer takes it over once the lesson is ready.
        auto form = std::make_unique<TForm1>(m_clock);
        form->openAtStartUp(QString::fromStdString(lesson));
        form->show();
        QTRY_COMPARE(form->lessonState().QuestionCount, 1);
        form->findChild<QAction *>(QStringLiteral("N6"))->trigger();
        shown = std::move(form);
    } else if (window != "StatisticsDialog") {
        shown = MakeDialog(window, m_state);
    } else {
        TLessonStatistics statistics;
        // The day of the tests' clock.
        statistics.Today = m_clock.LocalToday();
        statistics.LessonPath = "/lessons/three.qk";
        // One day with lessons and fourteen forecast numbers give the charts something to draw.
        statistics.DailyLessons = {{"2027-03-10", 0.5, 1}};
        statistics.DueForecast = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
        shown = std::make_unique<TStatisticsDialog>(nullptr, statistics);
    }
    QVERIFY(shown);
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
    // A widget has the keyboard focus only in the active window, so the window is made active
    // before focus is checked or moved.
    QApplication::setActiveWindow(shown.get());
    auto *widget = shown->findChild<QWidget *>(control);
    QVERIFY(widget && widget->isEnabled() && widget->isVisible());
    // A window may give this control the focus when it opens, which would put the frame into the
    // picture meant to be without it.
    if (widget->hasFocus())
        widget->clearFocus();
    QVERIFY(!widget->hasFocus());
    const QImage unfocused = widget->grab().toImage();

    // Unfocused, a button or check box looks as the platform's own style draws it, at its size;
    // a scrolled text's frame is wider, as wide as the focus frame.
    if (qobject_cast<QAbstractButton *>(widget)) {
        // A second style is created under the name the application's style reports. setStyle()
        // does not take ownership, so this block keeps it alive for as long as the control uses
        // it.
        std::unique_ptr<QStyle> platform(QStyleFactory::create(QApplication::style()->name()));
        const QSize size = widget->size();
        const QSize hint = widget->sizeHint();
        widget->setStyle(platform.get());
        // An equal size hint means that the style with the focus frame asks for no extra room, so
        // layouts stay as the platform's style makes them.
        QCOMPARE(widget->sizeHint(), hint);
        QCOMPARE(widget->grab().toImage(), unfocused);
        // Null returns the control to the application's style. This has to come before the end of
        // the block, where the borrowed style is deleted, and before the focused picture, which
        // needs the frame.
        widget->setStyle(nullptr);
        QCOMPARE(widget->size(), size);
    }

    // Focused from the keyboard, a frame 2 px wide or more stands out on each of its four sides.
    for (int tab = 0; tab < 30 && !widget->hasFocus(); ++tab)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : shown.get(), Qt::Key_Tab);
    // The loop above gives up after 30 presses of Tab, so a control that Tab never reaches fails
    // here instead of hanging the test.
    QVERIFY(widget->hasFocus());
    const QImage focused = widget->grab().toImage();
    // The pictures are compared pixel by pixel at the same coordinates, which makes sense only if
    // both have the same size.
    QCOMPARE(focused.size(), unfocused.size());
    const int w = focused.width();
    const int h = focused.height();
    // Each line starts at the middle of one side, clear of the corners, and runs to the centre. A
    // control of 75 by 25 pixels is read from (0, 12) over 37 pixels to the right, and from (74,
    // 12) over 37 to the left.
    QVERIFY2(FrameOnLine(unfocused, focused, {0, h / 2}, {1, 0}, w / 2), "left");
    QVERIFY2(FrameOnLine(unfocused, focused, {w - 1, h / 2}, {-1, 0}, w / 2), "right");
    QVERIFY2(FrameOnLine(unfocused, focused, {w / 2, 0}, {0, 1}, h / 2), "top");
    QVERIFY2(FrameOnLine(unfocused, focused, {w / 2, h - 1}, {0, -1}, h / 2), "bottom");
}

// The QApplication is created here before any test runs, and initTestCase() relies on it through
// qApp.
QTEST_MAIN(TestSystemLook)
#include "tst_systemlook.moc"
