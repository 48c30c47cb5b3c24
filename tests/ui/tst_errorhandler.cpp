// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ModalDialogs.h"
#include "support/SettableClock.h"
#include "support/TestText.h"
#include "ui/ErrorHandler.h"
#include "ui/Unit1.h"

#include <QAction>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <stdexcept>
#include <system_error>

using namespace quenlark;
using quenlark::test::ModalAnswer;
using quenlark::test::UseConfigFolder;
using quenlark::test::WriteSettingsFile;

namespace {

/// Once armed with a size, the next allocation larger than it fails as if memory had run
/// out; every other allocation, and every one after it, goes through.
std::atomic<std::size_t> g_failAllocationAbove {0};

} // namespace

// Every plain form of new and delete is replaced, so that whatever one allocates the other
// frees with the same allocator (AddressSanitizer checks that they match).
void *operator new(std::size_t size)
{
    std::size_t limit = g_failAllocationAbove.load();
    if (limit != 0 && size > limit && g_failAllocationAbove.compare_exchange_strong(limit, 0))
        throw std::bad_alloc();
    if (void *memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

void *operator new[](std::size_t size)
{
    return operator new(size);
}

void *operator new(std::size_t size, const std::nothrow_t &) noexcept
{
    try {
        return operator new(size);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

void *operator new[](std::size_t size, const std::nothrow_t &tag) noexcept
{
    return operator new(size, tag);
}

void operator delete(void *memory) noexcept
{
    std::free(memory);
}

void operator delete[](void *memory) noexcept
{
    std::free(memory);
}

void operator delete(void *memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete[](void *memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete(void *memory, const std::nothrow_t &) noexcept
{
    std::free(memory);
}

void operator delete[](void *memory, const std::nothrow_t &) noexcept
{
    std::free(memory);
}

namespace {

const QString kTitle = QStringLiteral("Quenlark V 1.0b Work Preview");

/// Two questions in file order; the right answers are "R0" and "R1".
const QByteArray kLesson = "Q0\r\n@R0\r\nW0\r\n#\r\n#\r\n#\r\n"
                           "Q1\r\nW1\r\n@R1\r\nV1\r\n#\r\n#\r\n";

/// Failures a handler may end with, by number (a table column cannot hold a function).
void Fail(int failure)
{
    switch (failure) {
    case 1: throw std::bad_alloc();
    case 2: throw std::length_error("basic_string::_M_create");
    case 3: throw std::runtime_error("Диск переполнен");
    case 4: throw std::out_of_range("vector::_M_range_check: __n (which is 7) >= this->size() (which is 2)");
    case 5: throw std::system_error(std::make_error_code(std::errc::io_error), "write");
    case 6: throw InOutError(2);
    default: return;
    }
}

} // namespace

class TestErrorHandler final : public QObject
{
    Q_OBJECT

    /// The windows' clock: no test reads the real date or time zone.
    quenlark::test::SettableClock m_clock;

private slots:
    void init();
    void failuresInTheErrorBox_data();
    void failuresInTheErrorBox();
    void outOfMemoryWhileOpening();

private:
    /// Opens path as the command line does; the text of the error box that follows.
    QString OpenAndAnswer(TForm1 &window, const QString &path);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestErrorHandler::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    UseConfigFolder(*m_dir);
    WriteSettingsFile(*m_dir, "false\r\n200\r\n");
}

void TestErrorHandler::failuresInTheErrorBox_data()
{
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("message");

    QTest::newRow("no failure") << 0 << QString();
    QTest::newRow("out of memory") << 1 << "Out of memory.";
    QTest::newRow("a string that cannot grow") << 2 << "Out of memory.";
    QTest::newRow("other failure, its own text") << 3 << "Диск переполнен.";
    // No full stop after a closing parenthesis, as for every message.
    QTest::newRow("an index out of range")
        << 4 << "vector::_M_range_check: __n (which is 7) >= this->size() (which is 2)";
    QTest::newRow("system error") << 5 << "write: Input/output error.";
    QTest::newRow("the program's own error") << 6 << "File not found.";
}

void TestErrorHandler::failuresInTheErrorBox()
{
    QFETCH(int, failure);
    QFETCH(QString, message);

    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QString shown;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    ModalAnswer answer([&](QWidget *modal) {
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            shown = box->text();
            icon = box->icon();
        }
        modal->close();
    });
    bool after = false;
    const bool ranToItsEnd = RunHandler([&] {
        Fail(failure);
        after = true;
    });

    // The handler ends where it failed, and the box tells what happened.
    QCOMPARE(ranToItsEnd, message.isEmpty());
    QCOMPARE(after, message.isEmpty());
    QCOMPARE(answer.answered(), message.isEmpty() ? 0 : 1);
    QCOMPARE(shown, message);
    if (!message.isEmpty())
        QCOMPARE(icon, QMessageBox::Critical);
}

QString TestErrorHandler::OpenAndAnswer(TForm1 &window, const QString &path)
{
    QString shown;
    ModalAnswer answer(
        [&](QWidget *modal) {
            if (auto *box = qobject_cast<QMessageBox *>(modal))
                shown = box->text();
            modal->close();
        },
        "QMessageBox");
    window.openAtStartUp(path);
    if (!QTest::qWaitFor([&] { return answer.answered() == 1; }))
        return QStringLiteral("<no box>");
    return shown;
}

void TestErrorHandler::outOfMemoryWhileOpening()
{
    const std::string lesson = quenlark::test::WriteFile(*m_dir, "two.qk", kLesson);
    // 400,000 empty questions in a file of 2.4 MB: the file is read through a small buffer,
    // but the blocks that hold its records grow past the limit below.
    const std::string huge = quenlark::test::WriteFile(*m_dir, "huge.qk", QByteArray(2'400'000, '\n'));

    TForm1 window(m_clock);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.openAtStartUp(QString::fromStdString(lesson));
    QTRY_COMPARE(window.lessonState().QuestionCount, 2);

    // A failed read, as a file that is not there gives it.
    QCOMPARE(OpenAndAnswer(window, m_dir->filePath("missing.qk")), QString("File not found."));
    const QString failedTitle = window.windowTitle();
    const int failedCount = window.lessonState().QuestionCount;
    const int failedLoaded = window.questions().LoadedCount();

    // Memory runs out while the records are stored: the same box as for any failure, and
    // the table and the count as a failed read leaves them.
    g_failAllocationAbove = 1u << 20;
    QCOMPARE(OpenAndAnswer(window, QString::fromStdString(huge)), QString("Out of memory."));
    QCOMPARE(g_failAllocationAbove.load(), std::size_t {0});
    QCOMPARE(window.windowTitle(), failedTitle);
    QCOMPARE(window.lessonState().QuestionCount, failedCount);
    QCOMPARE(window.questions().LoadedCount(), failedLoaded);
    for (int index = 0; index < window.questions().LoadedCount(); ++index)
        QVERIFY(window.questions().FileOrder(index).Answers == window.questions()[index].Answers);

    // The window keeps working: a lesson opens and runs to its end.
    window.openAtStartUp(QString::fromStdString(lesson));
    QTRY_COMPARE(window.questions().LoadedCount(), 2);
    QCOMPARE(window.lessonState().QuestionCount, 2);
    window.findChild<QAction *>("N6")->trigger();
    ModalAnswer result([](QWidget *modal) { modal->close(); });
    for (int question = 0; question < 2; ++question) {
        QCOMPARE(window.lessonState().CurrentIndex, question);
        const int slot = window.lessonState().CorrectSlot;
        QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("Button%1").arg(slot)), Qt::LeftButton);
    }
    QCOMPARE(result.answered(), 1);
}

QTEST_MAIN(TestErrorHandler)
#include "tst_errorhandler.moc"
