// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ModalDialogs.h"
#include "support/SettableClock.h"
#include "support/SqliteQuery.h"
#include "ui/ApplicationSetup.h"
#include "ui/ErrorHandler.h"
#include "ui/Unit1.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QIcon>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>

using namespace quenlark;
using quenlark::test::ModalAnswer;
using quenlark::test::Query;

namespace {

/// The sizes of the hicolor theme that the program's icon comes in.
const QList<int> kIconSizes {16, 22, 24, 32, 48, 64, 128, 256};

QList<QSize> Squares(const QList<int> &sizes)
{
    QList<QSize> squares;
    for (const int size : sizes)
        squares << QSize(size, size);
    return squares;
}

QList<QSize> Sorted(QList<QSize> sizes)
{
    std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    return sizes;
}

/// Sets an environment variable (a null value unsets it) for as long as it lives.
class TVariable final
{
public:
    TVariable(const char *name, const QByteArray &value)
        : m_name(name)
        , m_old(qgetenv(name))
    {
        Set(value);
    }
    ~TVariable() { Set(m_old); }
    TVariable(const TVariable &) = delete;
    TVariable &operator=(const TVariable &) = delete;

private:
    void Set(const QByteArray &value) const
    {
        if (value.isNull())
            qunsetenv(m_name);
        else
            qputenv(m_name, value);
    }

    const char *m_name;
    QByteArray m_old;
};

/// Closes every result box and error box the window opens while it lives, keeping the error
/// boxes' texts.
class TBoxCloser final
{
public:
    TBoxCloser()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (modal == nullptr)
                return;
            if (modal->objectName() == "ErrorBox")
                m_errors << qobject_cast<QMessageBox *>(modal)->text();
            if (modal->objectName() == "ErrorBox" || modal->objectName() == "Form3")
                modal->close();
        });
        m_timer.start(10);
    }
    const QStringList &errors() const noexcept { return m_errors; }

private:
    QTimer m_timer;
    QStringList m_errors;
};

} // namespace

class TestApplicationSetup final : public QObject
{
    Q_OBJECT

    /// The windows' clock: no test reads the real date or time zone.
    quenlark::test::SettableClock m_clock;

private slots:
    void initTestCase();
    void iconComesInEverySize_data();
    void iconComesInEverySize();
    void missingTranslationsChangeNothing();
    void setUpGivesIconAndDesktopEntry();
    void openDialogSpeaksRussian();
    void programTextsStayAsTheyAre();
    void historyBehindLinks_data();
    void historyBehindLinks();
    void historyFailureSaidOnce();

private:
    /// SetUpApplication, once for the whole test, as main() calls it once.
    void SetUpOnce();
    std::unique_ptr<TForm1> ShowWindow();
    /// A window with the one-question lesson open, and the settings for it.
    std::unique_ptr<TForm1> WindowWithLesson();
    /// Runs the open lesson to its end: its one question answered right.
    static void PlayLesson(TForm1 &window);

    QTemporaryDir m_dir;
    bool m_setUp = false;
};

void TestApplicationSetup::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The main window creates its settings file and reads its history: both are kept away from
    // the user's.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath("data")));
    qputenv("HOME", QFile::encodeName(m_dir.filePath("home")));
}

void TestApplicationSetup::SetUpOnce()
{
    if (!m_setUp)
        SetUpApplication(*qApp);
    m_setUp = true;
}

std::unique_ptr<TForm1> TestApplicationSetup::ShowWindow()
{
    auto window = std::make_unique<TForm1>(m_clock);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        qWarning("the main window was not exposed");
    return window;
}

std::unique_ptr<TForm1> TestApplicationSetup::WindowWithLesson()
{
    QFile lesson(m_dir.filePath("one.qk"));
    QFile settings(m_dir.filePath("quenlark/qk.ini"));
    if (!lesson.open(QIODevice::WriteOnly) || !QDir().mkpath(m_dir.filePath("quenlark"))
        || !settings.open(QIODevice::WriteOnly))
        return nullptr;
    lesson.write("Q\r\n@a\r\nb\r\n#\r\n#\r\n#\r\n");
    lesson.close();
    // In file order, all questions: the lesson ends at its one answer.
    settings.write("false\r\n200\r\n");
    settings.close();
    auto window = ShowWindow();
    window->openAtStartUp(lesson.fileName());
    if (!QTest::qWaitFor([&] { return window->lessonState().QuestionCount == 1; }))
        return nullptr;
    return window;
}

void TestApplicationSetup::PlayLesson(TForm1 &window)
{
    window.findChild<QAction *>("N6")->trigger();
    for (QPushButton *button : window.findChildren<QPushButton *>()) {
        if (button->accessibleName() == "a" && button->isVisible() && button->isEnabled()) {
            button->click();
            return;
        }
    }
    QFAIL("no answer button a");
}

void TestApplicationSetup::iconComesInEverySize_data()
{
    QTest::addColumn<int>("size");
    for (const int size : kIconSizes)
        QTest::addRow("%dx%d", size, size) << size;
}

void TestApplicationSetup::iconComesInEverySize()
{
    QFETCH(int, size);
    const QIcon icon = ApplicationIcon();
    QVERIFY(icon.availableSizes().contains(QSize(size, size)));

    // The PNG of that size is drawn for it: a rounded square, clear in the corner, solid inside.
    const QImage image = icon.pixmap(QSize(size, size)).toImage();
    QCOMPARE(image.size(), QSize(size, size));
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(size / 2, size / 2)), 255);
    QCOMPARE(qAlpha(image.pixel(size / 2, size / 8)), 255);

    // The disabled picture is made from the same file.
    const QImage disabled = icon.pixmap(QSize(size, size), QIcon::Disabled).toImage();
    QCOMPARE(disabled.size(), QSize(size, size));
    QCOMPARE(qAlpha(disabled.pixel(0, 0)), 0);
    QVERIFY(disabled != image);
}

void TestApplicationSetup::missingTranslationsChangeNothing()
{
    const QTemporaryDir empty;
    QVERIFY(empty.isValid());
    const QString before = QFileDialog::tr("File &name:");
    QVERIFY(!LoadQtTranslations(*qApp, empty.path()));
    QCOMPARE(QFileDialog::tr("File &name:"), before);
}

void TestApplicationSetup::setUpGivesIconAndDesktopEntry()
{
    SetUpOnce();
    QCOMPARE(Sorted(QApplication::windowIcon().availableSizes()), Squares(kIconSizes));
    QCOMPARE(QGuiApplication::desktopFileName(), QString("io.github.quenlark.Quenlark"));

    // The main window has no icon of its own: it shows the application's.
    const auto window = ShowWindow();
    QCOMPARE(Sorted(window->windowIcon().availableSizes()), Squares(kIconSizes));
    QCOMPARE(window->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
}

void TestApplicationSetup::openDialogSpeaksRussian()
{
    // ./test installs Debian's qt6-translations-l10n, so Qt's Russian texts are there.
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    QVERIFY2(QFile::exists(folder + "/qtbase_ru.qm"), qPrintable(folder));
    SetUpOnce();

    // What the dialog shows is read first and checked after it is closed, so that a failed
    // check leaves no dialog open.
    QMap<QString, QString> shown;
    const auto window = ShowWindow();
    ModalAnswer answer(
        [&shown](QWidget *modal) {
            shown.insert("objectName", modal->objectName());
            shown.insert("windowTitle", modal->windowTitle());
            for (const char *name : {"fileNameLabel", "fileTypeLabel"}) {
                if (const auto *label = modal->findChild<QLabel *>(name))
                    shown.insert(name, label->text());
            }
            if (const auto *filter = modal->findChild<QComboBox *>("fileTypeCombo"))
                shown.insert("fileTypeCombo", filter->currentText());
            modal->close();
        },
        "QFileDialog");
    window->findChild<QAction *>("N4")->trigger();
    QCOMPARE(answer.answered(), 1);

    QCOMPARE(shown.value("objectName"), QString("OpenDialog1"));
    QCOMPARE(shown.value("windowTitle"), QString("Открыть"));
    QCOMPARE(shown.value("fileNameLabel"), QString("&Имя файла:"));
    QCOMPARE(shown.value("fileTypeLabel"), QString("Типы файлов:"));
    // The filter is the program's own text.
    QCOMPARE(shown.value("fileTypeCombo"), QString("Quenlark files (*.qk)"));
}

void TestApplicationSetup::programTextsStayAsTheyAre()
{
    SetUpOnce();
    QVERIFY(QFileDialog::tr("File &name:") != QString("File &name:"));

    QFile lesson(m_dir.filePath("one.qk"));
    QVERIFY(lesson.open(QIODevice::WriteOnly));
    lesson.write("Q\r\n@a\r\nb\r\n#\r\n#\r\n#\r\n");
    lesson.close();
    QFile settings(m_dir.filePath("quenlark/qk.ini"));
    QVERIFY(QDir().mkpath(m_dir.filePath("quenlark")));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("true\r\n5\r\n");
    settings.close();

    const auto window = ShowWindow();
    window->openAtStartUp(lesson.fileName());
    QTRY_COMPARE(window->lessonState().QuestionCount, 1);
    window->findChild<QAction *>("N6")->trigger();

    // Each box is read and closed; the checks come after it is gone.
    const auto answerBox = [](QStringList &shown) {
        return [&shown](QWidget *modal) {
            shown << modal->windowTitle();
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                shown << box->text();
                for (const QAbstractButton *button : box->buttons())
                    shown << button->text();
            }
            modal->close();
        };
    };

    QStringList information;
    ModalAnswer informationBox(answerBox(information), "QMessageBox");
    window->findChild<QAction *>("N7")->trigger();
    QCOMPARE(informationBox.answered(), 1);
    QCOMPARE(information, (QStringList {"Information", "Урок прерван!", "OK"}));

    QStringList error;
    ModalAnswer errorBox(answerBox(error), "QMessageBox");
    window->openAtStartUp(m_dir.filePath("missing.qk"));
    QTRY_COMPARE(errorBox.answered(), 1);
    QCOMPARE(error, (QStringList {ApplicationTitle(), "File not found.", "OK"}));
}

void TestApplicationSetup::historyBehindLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("dataHome");

    // In a folder of the test's own: HOME is "home", XDG_DATA_HOME, when set, "data".
    QTest::newRow("a home reached through a link") << "home"
                                                   << "var/home" << false;
    QTest::newRow("a linked ~/.local/share") << "home/.local/share"
                                             << "elsewhere/share" << false;
    QTest::newRow("a linked XDG_DATA_HOME") << "data"
                                            << "elsewhere/data" << true;
}

void TestApplicationSetup::historyBehindLinks()
{
    QFETCH(QString, link);
    QFETCH(QString, target);
    QFETCH(bool, dataHome);

    const QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir().mkpath(dir.filePath(target)));
    QVERIFY(QDir().mkpath(QFileInfo(dir.filePath(link)).path()));
    QVERIFY(QFile::link(dir.filePath(target), dir.filePath(link)));
    const TVariable home("HOME", QFile::encodeName(dir.filePath("home")));
    const TVariable data("XDG_DATA_HOME", dataHome ? QFile::encodeName(dir.filePath("data")) : QByteArray());
    const QString file = dataHome ? dir.filePath("data/quenlark/history.sqlite")
                                  : dir.filePath("home/.local/share/quenlark/history.sqlite");

    const TBoxCloser boxes;
    {
        const auto window = WindowWithLesson();
        QVERIFY(window);
        PlayLesson(*window);
        PlayLesson(*window);
        QVERIFY(!QTest::currentTestFailed());
        QTRY_COMPARE(Query(QFile::encodeName(file), "SELECT COUNT(*) FROM sessions"), QList<QByteArray> {"2"});
    }
    // Every lesson recorded, not a word of the history.
    QCOMPARE(boxes.errors(), QStringList {});
    QVERIFY(QFileInfo(file).canonicalFilePath().startsWith(QFileInfo(dir.filePath(target)).canonicalFilePath()));
}

void TestApplicationSetup::historyFailureSaidOnce()
{
    // A history that cannot be opened, whatever the lesson: a folder where its log file goes.
    const QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const TVariable data("XDG_DATA_HOME", QFile::encodeName(dir.path()));
    const QString file = dir.filePath("quenlark/history.sqlite");
    QVERIFY(QDir().mkpath(file + "-wal"));

    const TBoxCloser boxes;
    {
        const auto window = WindowWithLesson();
        QVERIFY(window);
        for (int lesson = 0; lesson < 3; ++lesson) {
            PlayLesson(*window);
            QVERIFY(!QTest::currentTestFailed());
            // The window's count of what is due runs after each lesson, and meets the same failure.
            QTest::qWait(100);
        }
        QTRY_COMPARE(boxes.errors().size(), 1);
        QTest::qWait(200);
    }
    // Said once, after the first lesson, with the file and the cause.
    QCOMPARE(boxes.errors().size(), 1);
    const QString error = boxes.errors().front();
    QVERIFY2(error.contains(file) && error.contains("File access denied") && error.contains("урок не записан"),
             qPrintable(error));
    // No empty history is left behind.
    QVERIFY(!QFile::exists(file));
}

QTEST_MAIN(TestApplicationSetup)
#include "tst_applicationsetup.moc"
