// SPDX-License-Identifier: GPL-3.0-or-later
// The lesson editor on large lessons of long answers (every answer line near the 200-byte limit,
// so most are too wide for the trainer's row and listed as problems), offscreen, against what
// the trainer itself takes for the same lesson:
//
//   editor_bench [--sizes 10000,100000] [--folder DIR]
//
// For each size it writes the lesson once, then runs itself twice as a child, so that each peak
// memory is its own: once as the trainer alone (opening the lesson in the main window until its
// question table holds it) and once as the editor (the same window, the editor opened on the
// lesson, then an add, a delete and a move of the middle question each with its undo, keystrokes
// into the question field, and Save, every step timed until the event loop is idle again). It
// also times `quenlark --convert` of the lesson to a .qk file. Figures go to the terminal, one
// line each, "what: milliseconds".

#include "LessonGenerator.h"

#include "ui/LessonEditor.h"
#include "ui/QuestionListModel.h"
#include "ui/Unit1.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

/// The generated lesson with every answer grown to 180 to 199 bytes by repeating its words.
std::string LongAnswerLesson(std::int32_t count)
{
    const std::string lesson = quenlark::bench::MakeLesson(count);
    std::string out;
    out.reserve(static_cast<std::size_t>(count) * 6 * 190);
    std::size_t line = 0;
    for (std::size_t start = 0; start < lesson.size(); ++line) {
        const std::size_t end = lesson.find("\r\n", start);
        std::string text = lesson.substr(start, end - start);
        start = end + 2;
        if (line % 6 != 0 && text != "#") {
            const std::size_t limit = 180 + line % 20;
            const std::string words = text.substr(text[0] == '@' ? 1 : 0);
            while (text.size() + 1 + words.size() <= limit)
                text += ' ' + words;
        }
        out += text + "\r\n";
    }
    return out;
}

double Ms(const QElapsedTimer &clock)
{
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

/// Runs the event loop until nothing is left for it: every posted event, the views' delayed
/// layouts and the paints they ask for.
void Settle()
{
    for (int round = 0; round < 3; ++round) {
        QEventLoop loop;
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

double Timed(const std::function<void()> &step)
{
    QElapsedTimer clock;
    clock.start();
    step();
    Settle();
    return Ms(clock);
}

double PeakMiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void Report(const char *what, double ms)
{
    std::printf("%s: %.1f\n", what, ms);
    std::fflush(stdout);
}

/// The trainer's window, active, as the user starts it.
std::unique_ptr<quenlark::TForm1> Trainer()
{
    auto trainer = std::make_unique<quenlark::TForm1>();
    trainer->show();
    if (!QTest::qWaitForWindowActive(trainer.get()))
        std::fprintf(stderr, "the trainer's window did not become active\n");
    Settle();
    return trainer;
}

int RunTrainer(const QString &path, std::int32_t count)
{
    const auto trainer = Trainer();
    QElapsedTimer clock;
    clock.start();
    trainer->openAtStartUp(path);
    while (trainer->questions().LoadedCount() < count)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    Settle();
    Report("trainer open", Ms(clock));
    std::printf("trainer peak MiB: %.1f\n", PeakMiB());
    return 0;
}

/// Clicks the button of the given role in every message box that comes up: the save's list of
/// problems is answered "save all the same".
void AnswerBoxes(QMessageBox::ButtonRole role)
{
    auto *watch = new QTimer(qApp);
    QObject::connect(watch, &QTimer::timeout, [role] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            for (QAbstractButton *button : box->buttons()) {
                if (box->buttonRole(button) == role) {
                    button->click();
                    return;
                }
            }
        }
    });
    watch->start(1);
}

int RunEditor(const QString &path)
{
    using quenlark::TLessonEditor;
    const auto trainer = Trainer();
    trainer->findChild<QAction *>(QStringLiteral("actionEditor"))->trigger();
    auto *editor = trainer->findChild<TLessonEditor *>(QStringLiteral("LessonEditor"));
    if (editor == nullptr || !QTest::qWaitForWindowExposed(editor))
        return 1;
    Settle();
    Report("editor open", Timed([&] { editor->openFile(path); }));
    const auto count = static_cast<int>(editor->document().Count());
    const auto action = [&](const char *name) { editor->findChild<QAction *>(QLatin1String(name))->trigger(); };
    editor->selectQuestion(count / 2);
    Settle();
    Report("add", Timed([&] { action("actionAddQuestion"); }));
    Report("undo add", Timed([&] { action("actionUndo"); }));
    editor->selectQuestion(count / 2);
    Report("delete", Timed([&] { action("actionDeleteQuestion"); }));
    Report("undo delete", Timed([&] { action("actionUndo"); }));
    editor->selectQuestion(count / 2);
    Report("move", Timed([&] { action("actionMoveQuestionDown"); }));
    Report("undo move", Timed([&] { action("actionUndo"); }));
    editor->selectQuestion(count / 2);
    Settle();
    auto *question = editor->findChild<QPlainTextEdit *>(QStringLiteral("QuestionEdit"));
    question->setFocus();
    question->moveCursor(QTextCursor::End);
    std::vector<double> keys;
    for (int key = 0; key < 20; ++key)
        keys.push_back(Timed([&] { QTest::keyClick(question, key % 2 == 0 ? Qt::Key_X : Qt::Key_Backspace); }));
    std::sort(keys.begin(), keys.end());
    Report("keystroke median", keys[keys.size() / 2]);
    Report("keystroke slowest", keys.back());
    // An edit to save, so that Save writes.
    QTest::keyClick(question, Qt::Key_Y);
    Settle();
    AnswerBoxes(QMessageBox::AcceptRole);
    Report("save", Timed([&] { action("actionSaveLesson"); }));
    std::printf("editor peak MiB: %.1f\n", PeakMiB());
    editor->setAttribute(Qt::WA_DeleteOnClose, false);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // The window's settings and history in a folder of the bench's own.
    std::string folder = (std::filesystem::temp_directory_path() / "quenlark-editor-bench").string();
    std::string sizes = "10000,100000";
    std::string role;
    std::string lesson;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--sizes") == 0)
            sizes = argv[i + 1];
        else if (std::strcmp(argv[i], "--folder") == 0)
            folder = argv[i + 1];
        else if (std::strcmp(argv[i], "--trainer") == 0 || std::strcmp(argv[i], "--editor") == 0)
            role = argv[i] + 2, lesson = argv[i + 1];
    }
    std::filesystem::create_directories(folder + "/config");
    std::filesystem::create_directories(folder + "/data");
    std::ofstream(folder + "/config/qk.ini", std::ios::binary) << "false\r\n200\r\n";
    ::setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
    ::setenv("HOME", folder.c_str(), 1);

    if (!role.empty()) {
        QApplication application(argc, argv);
        const QString path = QString::fromStdString(lesson);
        if (role == "trainer") {
            std::ifstream file(lesson, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            const auto count = static_cast<std::int32_t>(std::count(bytes.begin(), bytes.end(), '\n') / 6);
            return RunTrainer(path, count);
        }
        return RunEditor(path);
    }

    QCoreApplication application(argc, argv);
    for (const QString &size : QString::fromStdString(sizes).split(u',')) {
        const std::int32_t count = size.toInt();
        const std::string path = folder + "/long-" + size.toStdString() + ".qk";
        std::ofstream(path, std::ios::binary) << LongAnswerLesson(count);
        std::printf("== %d questions (%.1f MiB)\n", count,
                    static_cast<double>(std::filesystem::file_size(path)) / (1024.0 * 1024.0));
        std::fflush(stdout);
        for (const char *child : {"--trainer", "--editor"}) {
            QProcess process;
            process.setProcessChannelMode(QProcess::ForwardedChannels);
            process.start(QCoreApplication::applicationFilePath(),
                          {QStringLiteral("--folder"), QString::fromStdString(folder), QLatin1String(child),
                           QString::fromStdString(path)});
            process.waitForFinished(-1);
        }
        QElapsedTimer clock;
        clock.start();
        const int status = QProcess::execute(QStringLiteral(QUENLARK_PROGRAM),
                                             {QStringLiteral("--convert"), QString::fromStdString(path),
                                              QString::fromStdString(path + ".converted.qk")});
        Report(status == 0 ? "--convert to .qk" : "--convert to .qk (not clean)", Ms(clock));
        std::filesystem::remove(path + ".converted.qk");
    }
    return 0;
}
