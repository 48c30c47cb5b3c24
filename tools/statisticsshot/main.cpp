// SPDX-License-Identifier: GPL-3.0-or-later
// Makes the README's picture of the statistics window from a real history: takes a month of
// lessons in the trainer's window as a learner would (answers clicked, some wrong, a few repeat
// rounds and one aborted lesson), moving each lesson back to its day in the history's SQLite
// file as soon as it is recorded, then opens Статистика and saves the screen around it as PNG.
//   quenlark_statisticsshot LESSON OUTPUT.png
// The history and settings are those of XDG_DATA_HOME and XDG_CONFIG_HOME: give it fresh ones.

#include "history/History.h"
#include "ui/ApplicationSetup.h"
#include "ui/Unit1.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <sqlite3.h>

#include <cstdio>
#include <random>
#include <string>

namespace {

/// How many days back the month starts.
constexpr int kDays = 30;

void Exec(const std::string &database, const std::string &sql)
{
    sqlite3 *db = nullptr;
    char *error = nullptr;
    if (sqlite3_open(database.c_str(), &db) != SQLITE_OK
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

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 3) {
        qCritical("usage: quenlark_statisticsshot LESSON OUTPUT.png");
        return 2;
    }
    quenlark::SetUpApplication(app);
    const QString lesson = QString::fromLocal8Bit(argv[1]);
    const QString output = QString::fromLocal8Bit(argv[2]);
    const std::string database = quenlark::THistory::DefaultPath();

    quenlark::TForm1 window;
    window.openAtStartUp(lesson);
    window.show();
    // Every box a lesson's end opens is closed as it comes.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget *modal = QApplication::activeModalWidget(); modal != nullptr && modal->isVisible())
            modal->close();
    });
    closer.start(30);

    Learner learner(window);
    QTimer::singleShot(500, &window, [&] {
        for (int daysAgo = kDays; daysAgo >= 1; --daysAgo) {
            // A learner who skips a day now and then, takes two lessons some evenings, and
            // misses less as the month goes on.
            if (daysAgo % 4 == 2 || daysAgo % 7 == 0)
                continue;
            const int lessons = daysAgo % 3 == 0 ? 2 : 1;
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
        closer.stop();
        QTimer::singleShot(1500, &window, [&] {
            QTimer::singleShot(2500, &window, [&] {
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
            learner.Action("actionStatistics")->trigger();
        });
    });
    return app.exec();
}
