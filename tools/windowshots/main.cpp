// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of every window as a user sees them, for looking at after a change of fonts,
// colours or layout: the main window idle and in a lesson with a struck-through answer, the
// parameters, the result, the previous answer, the help, About, the error box, the
// information box, the word-list dialog over a small list, and the statistics window over a
// sample month of lessons. Run it on an X display with a window
// manager (tools/make-screenshot does).
//   quenlark_windowshots LESSON FOLDER

#include "runtime/Errors.h"
#include "ui/ApplicationSetup.h"
#include "ui/ErrorHandler.h"
#include "ui/StatisticsDialog.h"
#include "ui/Unit1.h"
#include "ui/Unit3.h"
#include "ui/WordListDialog.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QEventLoop>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <iterator>

namespace {

constexpr int kSettleMs = 700;

void Wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

/// Saves the screen around a window's frame.
bool Shoot(const QWidget *window, const QString &file)
{
    const QRect frame = window->frameGeometry().adjusted(-4, -40, 4, 4);
    return window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).save(file);
}

/// Opens a modal window with open, and once it has settled saves it and closes it.
bool ShootModal(const QString &file, const std::function<void()> &open)
{
    bool saved = false;
    QTimer::singleShot(kSettleMs, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal == nullptr)
            return;
        saved = Shoot(modal, file);
        modal->close();
    });
    open();
    return saved;
}

/// A month of lessons as a learner takes them: most evenings, now and then two, a repeat round
/// after a weak lesson, the share growing; due questions for the next two weeks.
quenlark::TLessonStatistics SampleMonth()
{
    quenlark::TLessonStatistics statistics;
    const QDate today = QDate::currentDate();
    constexpr int kSkipped[] = {27, 24, 20, 19, 13, 8, 3};
    for (int ago = 29; ago >= 0; --ago) {
        if (std::find(std::begin(kSkipped), std::end(kSkipped), ago) != std::end(kSkipped))
            continue;
        const std::string day = today.addDays(-ago).toString(Qt::ISODate).toStdString();
        const double share = 0.5 + 0.4 * (29 - ago) / 29.0 + 0.06 * ((ago * 7) % 5 - 2) / 2.0;
        statistics.DailyLessons.push_back({day, std::min(share, 1.0), ago % 4 == 0 ? 2 : 1});
        if (ago % 6 == 1)
            statistics.DailyRounds.push_back({day, 1.0, 1});
    }
    statistics.DueForecast = {12, 7, 4, 9, 3, 0, 5, 2, 6, 1, 0, 4, 2, 3};
    statistics.Hardest = {
        {2, "Переведите: Где ты был вчера?", 4, "Where were you yesterday?", "2026-12-14T18:20:00Z"},
        {1, "Переведите: Она не говорит по-английски.", 3, "She doesn't speak English.", "2026-12-12T17:05:00Z"},
        {3, "Переведите: У меня есть две сестры.", 1, "I have two sisters.", "2026-12-02T19:40:00Z"},
    };
    return statistics;
}

/// A small word list of animals, English and Russian.
std::vector<quenlark::TWordEntry> SampleWords()
{
    constexpr std::pair<const char *, const char *> kWords[] = {
        {"cat", "кошка"},  {"dog", "собака"},  {"cow", "корова"}, {"horse", "лошадь"},
        {"mouse", "мышь"}, {"goat", "коза"},   {"sheep", "овца"}, {"hen", "курица"},
        {"house", "дом"},  {"crow", "ворона"}, {"cod", "треска"}, {"hare", "заяц"},
    };
    std::vector<quenlark::TWordEntry> entries;
    std::int64_t line = 0;
    for (const auto &[word, translation] : kWords) {
        quenlark::TWordEntry &entry = entries.emplace_back();
        entry.Prompt = word;
        entry.Answer = translation;
        entry.Line = ++line;
    }
    return entries;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 3) {
        qCritical("usage: quenlark_windowshots LESSON FOLDER");
        return 2;
    }
    quenlark::SetUpApplication(app);
    const QString lesson = QString::fromLocal8Bit(argv[1]);
    const QDir folder(QString::fromLocal8Bit(argv[2]));

    quenlark::TForm1 window;
    window.show();
    const auto trigger = [&](const char *name) { window.findChild<QAction *>(QLatin1String(name))->trigger(); };
    const auto button = [&](int slot) { return window.findChild<QPushButton *>(QStringLiteral("Button%1").arg(slot)); };

    int failures = 0;
    const auto check = [&](bool saved, const char *what) {
        if (!saved) {
            qWarning("no picture of %s", what);
            ++failures;
        }
    };
    QTimer::singleShot(kSettleMs, [&] {
        check(Shoot(&window, folder.filePath("main-idle.png")), "the idle main window");
        window.openAtStartUp(lesson);
        Wait(kSettleMs);
        trigger("N6");
        const int right = window.lessonState().CorrectSlot;
        button(right == 1 ? 2 : 1)->click();
        Wait(kSettleMs);
        check(Shoot(&window, folder.filePath("main-lesson.png")), "the lesson");
        button(right)->click();
        Wait(kSettleMs);
        check(ShootModal(folder.filePath("previous-answer.png"), [&] { trigger("N9"); }), "the previous answer");
        check(ShootModal(folder.filePath("information-box.png"), [&] { trigger("N7"); }), "the information box");
        check(ShootModal(folder.filePath("parameters.png"), [&] { trigger("N5"); }), "the parameters");
        check(ShootModal(folder.filePath("result.png"),
                         [&] {
                             quenlark::TForm3 result(&window, 31, 4, 35);
                             result.exec();
                         }),
              "the result");
        check(ShootModal(folder.filePath("help.png"), [&] { trigger("N11"); }), "the help");
        check(ShootModal(folder.filePath("about.png"), [&] { trigger("N12"); }), "About");
        check(ShootModal(folder.filePath("error-box.png"),
                         [&] { quenlark::RunHandler([] { throw quenlark::InOutError(2); }); }),
              "the error box");
        check(ShootModal(folder.filePath("word-list.png"),
                         [&] {
                             const std::vector<quenlark::TWordEntry> list = SampleWords();
                             quenlark::TWordListDialog dialog(&window, QStringLiteral("animals.csv"), {},
                                                              [&list](const quenlark::TWordListOptions &options) {
                                                                  std::optional<quenlark::TWordQuestion> first;
                                                                  quenlark::MakeQuestions(
                                                                      list, options.Direction, options.Answers, 1,
                                                                      [&](quenlark::TWordQuestion &&question) {
                                                                          if (!first)
                                                                              first = std::move(question);
                                                                      });
                                                                  return first;
                                                              });
                             dialog.exec();
                         }),
              "the word-list dialog");
        check(ShootModal(folder.filePath("statistics.png"),
                         [&] {
                             quenlark::TStatisticsDialog statistics(&window, SampleMonth());
                             statistics.resize(760, 720);
                             statistics.exec();
                         }),
              "the statistics");
        app.exit(failures == 0 ? 0 : 1);
    });
    return app.exec();
}
