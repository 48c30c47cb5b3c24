// SPDX-License-Identifier: GPL-3.0-or-later
// Makes the README's picture of the statistics window from a real history: takes a month of
// lessons in the trainer's window as a learner would (answers clicked, some wrong, a few repeat
// rounds and one aborted lesson), moving each lesson back to its day in the history's SQLite
// file as soon as it is recorded, then opens Статистика and saves the screen around it as PNG.
//   quenlark_statisticsshot [--no-lesson] [--hold SECONDS] LESSON... OUTPUT.png
// Each lesson is taken on its days in turn, the first one open last. With --no-lesson the window
// is opened from a second main window with no lesson open, as after a start of the trainer; with
// --hold the window stays open that long before the shot, so that another program can move the
// pointer over it (xdotool) and shoot the screen with its tooltip.
// The history and settings are those of XDG_DATA_HOME and XDG_CONFIG_HOME: give it fresh ones.

#include "history/History.h"
#include "ui/ApplicationSetup.h"
#include "ui/Unit1.h"

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QXYSeries>

#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>

namespace {

/// How many days back the month starts.
constexpr int kDays = 30;

void Exec(const std::string &database, const std::string &sql)
{
    sqlite3 *db = nullptr;
    char *error = nullptr;
    // The trainer's own count may hold the database a moment: wait for it, as a trainer does.
    if (sqlite3_open(database.c_str(), &db) != SQLITE_OK || sqlite3_busy_timeout(db, 5000) != SQLITE_OK
        || sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "quenlark_statisticsshot: %s: %s\n", sql.c_str(), error != nullptr ? error : "");
        std::exit(1);
    }
    sqlite3_close(db);
}

class Learner final
{
public:
    explicit Learner(quenlark::TForm1 &window)
        : m_window(window)
    {}

    /// Runs the lesson or round that was just started to its end, each question missed with the
    /// chance given first; or aborts it after abortAfter questions.
    void Answer(double missChance, int abortAfter = -1)
    {
        auto *abort = Action("N7");
        for (int shown = 0; abort->isEnabled(); ++shown) {
            if (shown == abortAfter) {
                abort->trigger();
                return;
            }
            const int right = m_window.lessonState().CorrectSlot;
            if (m_chance(m_random) < missChance) {
                for (int slot = 1; slot <= 5; ++slot) {
                    auto *button = Button(slot);
                    if (slot != right && button->isVisible() && button->isEnabled()) {
                        button->click();
                        break;
                    }
                }
            }
            Button(right)->click();
        }
    }

    QAction *Action(const char *name) { return m_window.findChild<QAction *>(QLatin1String(name)); }

private:
    QPushButton *Button(int slot) { return m_window.findChild<QPushButton *>(QStringLiteral("Button%1").arg(slot)); }

    quenlark::TForm1 &m_window;
    std::mt19937 m_random {20261215};
    std::uniform_real_distribution<double> m_chance {0.0, 1.0};
};

/// Takes the open lesson lessons times on one day, the misses less likely as the month goes on,
/// the first lesson of day 17 aborted and a round over the mistakes every fifth day; gives how
/// many sessions that recorded.
int TakeDay(Learner &learner, int daysAgo, int lessons)
{
    const double missChance = 0.08 + 0.4 * daysAgo / kDays;
    int taken = 0;
    for (int k = 0; k < lessons; ++k) {
        learner.Action("N6")->trigger();
        learner.Answer(missChance, daysAgo == 17 && k == 0 ? 4 : -1);
        ++taken;
        if (daysAgo % 5 == 1 && learner.Action("actionRepeatMistakes")->isEnabled()) {
            learner.Action("actionRepeatMistakes")->trigger();
            learner.Answer(missChance / 2);
            ++taken;
        }
    }
    return taken;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    const bool noLesson = arguments.removeAll(QStringLiteral("--no-lesson")) > 0;
    int hold = 0;
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--hold")); at >= 0 && at + 1 < arguments.size()) {
        hold = arguments[at + 1].toInt();
        arguments.remove(at, 2);
    }
    if (arguments.size() < 2) {
        qCritical("usage: quenlark_statisticsshot [--no-lesson] [--hold SECONDS] LESSON... OUTPUT.png");
        return 2;
    }
    quenlark::SetUpApplication(app);
    const QString output = arguments.takeLast();
    const QStringList lessons = arguments;
    const std::string database = quenlark::THistory::DefaultPath();

    quenlark::TForm1 window;
    window.show();
    // Every box a lesson's end opens is closed as it comes.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget *modal = QApplication::activeModalWidget(); modal != nullptr && modal->isVisible())
            modal->close();
    });
    closer.start(30);

    Learner learner(window);
    std::unique_ptr<quenlark::TForm1> fresh;
    QTimer::singleShot(500, &window, [&] {
        // The last lesson first, so that the first is the one left open.
        for (qsizetype lesson = lessons.size() - 1; lesson >= 0; --lesson) {
            window.openAtStartUp(lessons[lesson]);
            QCoreApplication::processEvents();
            for (int daysAgo = kDays; daysAgo >= 1; --daysAgo) {
                // A learner who skips a day now and then, takes two lessons some evenings, and
                // misses less as the month goes on; another lesson on other days.
                if (lesson == 0 ? (daysAgo % 4 == 2 || daysAgo % 7 == 0) : (daysAgo % 3 != 1 || daysAgo < 6))
                    continue;
                const int taken = TakeDay(learner, daysAgo, lesson == 0 && daysAgo % 3 == 0 ? 2 : 1);
                // What was just taken moves back to that day's evening, 40 minutes apart.
                Exec(database, "UPDATE sessions SET "
                               "started_at = strftime('%Y-%m-%dT%H:%M:%SZ', started_at, '-"
                                   + std::to_string(daysAgo)
                                   + " days', '-' || (((SELECT MAX(id) FROM sessions) - id + 1) * 40) || ' minutes'), "
                                     "ended_at = strftime('%Y-%m-%dT%H:%M:%SZ', ended_at, '-"
                                   + std::to_string(daysAgo)
                                   + " days', '-' || (((SELECT MAX(id) FROM sessions) - id + 1) * 40) || ' minutes') "
                                     "WHERE id > (SELECT MAX(id) FROM sessions) - "
                                   + std::to_string(taken));
            }
        }
        closer.stop();
        quenlark::TForm1 *shown = &window;
        if (noLesson) {
            // As the trainer starts the next day: no lesson open.
            window.hide();
            fresh = std::make_unique<quenlark::TForm1>();
            fresh->show();
            shown = fresh.get();
        }
        QTimer::singleShot(1500, shown, [&, shown] {
            // Where on the screen the first bar of the forecast and the last point of the progress
            // are, for the program that moves the pointer there.
            QTimer::singleShot(2000, shown, [] {
                QWidget *dialog = QApplication::activeModalWidget();
                if (dialog == nullptr)
                    return;
                for (const char *name : {"DueForecast", "ProgressChart"}) {
                    auto *view = dialog->findChild<QChartView *>(QLatin1String(name));
                    if (view == nullptr || view->chart()->series().isEmpty())
                        continue;
                    QAbstractSeries *series = view->chart()->series().constFirst();
                    QPointF value(0, 0.5);
                    if (auto *line = qobject_cast<QXYSeries *>(series); line != nullptr && line->count() > 0)
                        value = line->at(line->count() - 1);
                    const QPointF scene = view->chart()->mapToScene(view->chart()->mapToPosition(value, series));
                    const QPoint screen = view->viewport()->mapToGlobal(view->mapFromScene(scene));
                    std::printf("%s %d %d\n", name, screen.x(), screen.y());
                }
                std::fflush(stdout);
            });
            QTimer::singleShot(2500 + 1000 * hold, shown, [&] {
                QWidget *dialog = QApplication::activeModalWidget();
                if (dialog == nullptr) {
                    app.exit(1);
                    return;
                }
                const QRect frame = dialog->frameGeometry();
                const QPixmap shot =
                    dialog->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
                const bool saved = shot.save(output);
                dialog->close();
                app.exit(saved ? 0 : 1);
            });
            shown->findChild<QAction *>(QStringLiteral("actionStatistics"))->trigger();
        });
    });
    return app.exec();
}
