// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/StatisticsDialog.h"

#include "ui/LessonListModel.h"
#include "ui/StatisticsChartView.h"
#include "ui/StatisticsCharts.h"
#include "ui/StatisticsText.h"
#include "ui/TextCodec.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScatterSeries>
#include <QScreen>
#include <QStyleOptionFocusRect>
#include <QTableView>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace quenlark {

using namespace statistics;

namespace {

/// A question as one line of the table: its line breaks (LF) show as " / "; any other character,
/// a slash of a bank's question included, stays as it is.
QString OneLine(const std::string &question)
{
    QStringList lines = Utf8(question).split(QLatin1Char('\n'));
    for (QString &line : lines)
        line = line.simplified();
    lines.removeAll(QString());
    return lines.join(QStringLiteral(" / "));
}

/// An answer as the trainer shows it on its button.
QString AnswerText(const std::string &answer)
{
    return Utf8(answer).simplified();
}

/// A lesson as the list names it: its file's name.
QString LessonName(const std::string &path)
{
    return QFileInfo(DecodePath(path)).fileName();
}

QString LocalTime(const std::string &utc)
{
    const QDateTime time = QDateTime::fromString(Utf8(utc), Qt::ISODate);
    return time.isValid() ? time.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")) : QStringLiteral("—");
}

/// Room for rows rows of a table with its header, at most.
int TableHeight(const QTableView *table, int rows)
{
    int height = table->horizontalHeader()->sizeHint().height() + 2 * table->frameWidth();
    const int count = table->model()->rowCount();
    const int row = count > 0 ? table->rowHeight(0) : table->verticalHeader()->defaultSectionSize();
    return height + row * std::max(1, std::min(count, rows));
}

QTableWidget *HardestQuestions(const std::vector<TMissedQuestion> &hardest)
{
    auto *table = new QTableWidget(static_cast<int>(hardest.size()), 4);
    table->setObjectName(QStringLiteral("HardestQuestions"));
    table->setAccessibleName(TStatisticsDialog::tr("Трудные вопросы"));
    table->setHorizontalHeaderLabels({TStatisticsDialog::tr("Вопрос"), TStatisticsDialog::tr("Правильный ответ"),
                                      TStatisticsDialog::tr("Ошибок"), TStatisticsDialog::tr("Последняя ошибка")});
    table->verticalHeader()->hide();
    // One line a row; a text too long for its column ends in "…" and shows whole in its tooltip.
    table->setWordWrap(false);
    table->setTextElideMode(Qt::ElideRight);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    // One stop of the Tab key: the arrow keys move within the table.
    table->setTabKeyNavigation(false);
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    table->horizontalHeader()->setSectionResizeMode(3, QHeaderView::ResizeToContents);
    for (int row = 0; row < table->rowCount(); ++row) {
        const TMissedQuestion &question = hardest[static_cast<std::size_t>(row)];
        auto *text = new QTableWidgetItem(OneLine(question.QuestionText));
        text->setToolTip(
            TStatisticsDialog::tr("Вопрос %1 урока: %2").arg(question.QuestionIndex + 1).arg(text->text()));
        table->setItem(row, 0, text);
        auto *answer = new QTableWidgetItem(AnswerText(question.RightAnswer));
        answer->setToolTip(answer->text());
        table->setItem(row, 1, answer);
        auto *misses = new QTableWidgetItem(QString::number(question.Misses));
        misses->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table->setItem(row, 2, misses);
        table->setItem(row, 3, new QTableWidgetItem(LocalTime(question.LastMissedAt)));
    }
    // Six rows in sight at least, ten at most; more scroll.
    table->resizeRowsToContents();
    table->setMinimumHeight(TableHeight(table, 6));
    table->setMaximumHeight(TableHeight(table, 10));
    return table;
}

/// The list of lessons: Enter opens the chosen one, as a double click does.
class TLessonListView final : public QTableView
{
public:
    using QTableView::QTableView;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Taken here, so that the window's default button does not take it too.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
            emit activated(currentIndex());
            event->accept();
            return;
        }
        QTableView::keyPressEvent(event);
    }
};

QTableView *LessonList(const TLessonStatistics &statistics, QWidget *owner)
{
    auto *model = new TLessonListModel(statistics.Lessons, owner);
    auto *table = new TLessonListView;
    table->setModel(model);
    table->setObjectName(QStringLiteral("LessonList"));
    table->setAccessibleName(TStatisticsDialog::tr("Уроки в истории"));
    table->verticalHeader()->hide();
    table->setWordWrap(false);
    table->setTextElideMode(Qt::ElideMiddle);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setTabKeyNavigation(false);
    // Columns as wide as their headers or the widest text they can hold, measured once rather than
    // over every row: a history of hundreds of lessons shows at once.
    QHeaderView *header = table->horizontalHeader();
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    const QFontMetrics metrics(table->font());
    const QFontMetrics headerMetrics(header->font());
    const QString widest[] = {QString(), QStringLiteral("00.00.0000 00:00"), QStringLiteral("100 %"),
                              QStringLiteral("00000")};
    for (int column = 1; column < 4; ++column) {
        header->setSectionResizeMode(column, QHeaderView::Fixed);
        const QString title = model->headerData(column, Qt::Horizontal).toString();
        header->resizeSection(
            column, std::max(metrics.horizontalAdvance(widest[column]), headerMetrics.horizontalAdvance(title))
                        + 3 * metrics.averageCharWidth());
    }
    if (model->rowCount() > 0)
        table->setCurrentIndex(model->index(0, 0));
    // Its rows and no more, up to twelve, so that the charts take the rest.
    table->setMinimumHeight(TableHeight(table, 3));
    table->setMaximumHeight(TableHeight(table, 12));
    return table;
}

/// "2 вопроса", "5 вопросов".
QString Questions(std::int64_t count)
{
    //: A number of questions, as in "(32 вопроса)".
    return TStatisticsDialog::tr("%n вопросов", nullptr, static_cast<int>(count));
}

} // namespace

TStatisticsDialog::TStatisticsDialog(QWidget *owner, const TLessonStatistics &statistics)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("StatisticsDialog"));
    setWindowTitle(TStatisticsDialog::tr("Статистика"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // Side by side above the buttons; the statistics are made anew when they change, the sections
    // added to them stay.
    auto *sections = new QWidget(this);
    sections->setObjectName(QStringLiteral("StatisticsSections"));
    sections->hide();
    m_sections = new QHBoxLayout(sections);
    m_sections->setContentsMargins(0, 0, 0, 0);
    ShowStatistics(statistics);
    setMinimumWidth(640);
    // Wide enough for a table row on one line, never beyond the screen.
    const QRect screen =
        owner != nullptr && owner->screen() != nullptr ? owner->screen()->availableGeometry() : QRect(0, 0, 1280, 800);
    // Tall enough for the charts to be read beside the tables, never beyond the screen.
    resize(std::min(1060, screen.width() - 40), std::min(std::max(sizeHint().height(), 760), screen.height() - 90));
}

void TStatisticsDialog::ShowStatistics(const TLessonStatistics &statistics)
{
    // The focus stays on what had it, by name, when the same thing shows again.
    const QString focused =
        m_content != nullptr && m_content->isAncestorOf(focusWidget()) ? focusWidget()->objectName() : QString();
    if (m_content != nullptr) {
        // Out of the window at once, so that nothing finds it there; freed once what called this
        // (a button of it, maybe) has returned.
        m_content->hide();
        // The sections stay with the window, not with the statistics they were shown among.
        m_sections->parentWidget()->setParent(this);
        m_content->setParent(nullptr);
        m_content->deleteLater();
    }
    m_content = new QWidget(this);
    m_layout->addWidget(m_content);
    auto *layout = new QVBoxLayout(m_content);
    auto *buttons = new QHBoxLayout;
    // The stops of the Tab key, in order: each chart, the tables, then the buttons.
    QList<QWidget *> stops;
    QStringList summary;
    QPushButton *restart = nullptr;
    const bool lessonOpen = !statistics.LessonPath.empty();
    // With a lesson open its name stands first, as the main window's caption has it.
    const QString lessonName = LessonName(statistics.LessonPath);

    if (statistics.HistoryDamaged) {
        auto *damaged = new QLabel(TStatisticsDialog::tr(
            "Файл истории повреждён, поэтому уроки не записываются. Он оставлен как есть. "
            "«Начать историю заново» переносит его в сторону под именем с датой и начинает новую историю."));
        damaged->setObjectName(QStringLiteral("NoHistory"));
        damaged->setWordWrap(true);
        layout->addWidget(damaged);
        restart = new QPushButton(TStatisticsDialog::tr("Начать историю заново"));
        restart->setObjectName(QStringLiteral("RestartHistory"));
        connect(restart, &QPushButton::clicked, this, [this] { done(RestartHistory); });
        buttons->addWidget(restart);
    } else {
        if (lessonOpen && statistics.DailyLessons.empty() && statistics.DailyRounds.empty()) {
            // A lesson taken but never finished is in the history, though no point shows it.
            auto *none =
                new QLabel(statistics.LessonsLeftOut > 0
                               ? TStatisticsDialog::tr(
                                     "Урок «%1» уже начинали, но ни разу не прошли до конца: в истории есть только "
                                     "прерванные уроки, а их график не показывает. Пройдите урок до конца — и здесь "
                                     "появится график ваших успехов.")
                                     .arg(lessonName)
                               : TStatisticsDialog::tr(
                                     "Урок «%1» ещё не записан в историю. Пройдите его — и здесь появится график "
                                     "ваших успехов.")
                                     .arg(lessonName));
            none->setObjectName(QStringLiteral("NoHistory"));
            none->setWordWrap(true);
            layout->addWidget(none);
        } else if (!lessonOpen && statistics.LessonsKnown && statistics.Lessons.empty()) {
            auto *none =
                new QLabel(TStatisticsDialog::tr("В истории ещё нет уроков. Откройте урок и пройдите его — и здесь "
                                                 "появятся ваши успехи и вопросы к повторению."));
            none->setObjectName(QStringLiteral("NoHistory"));
            none->setWordWrap(true);
            layout->addWidget(none);
        }
        // The two charts side by side, above the tables.
        auto *charts = new QHBoxLayout;
        if (lessonOpen && (!statistics.DailyLessons.empty() || !statistics.DailyRounds.empty())) {
            TChartView *progress = ProgressChart(statistics);
            summary << ProgressSummary(TodayOf(statistics), statistics.DailyLessons);
            progress->describe(summary.back());
            charts->addWidget(progress, 5);
            stops << progress;
        }
        if (!statistics.ScheduleKnown) {
            auto *counting = new QLabel(TStatisticsDialog::tr("Считается, сколько вопросов к повторению…"));
            counting->setObjectName(QStringLiteral("ScheduleCounting"));
            counting->setAlignment(Qt::AlignCenter);
            counting->setMinimumSize(400, 230);
            charts->addWidget(counting, 4);
        } else if (!statistics.DueForecast.empty()) {
            TChartView *forecast = ForecastChart(TodayOf(statistics), statistics.DueForecast);
            summary << ForecastSummary(statistics.DueForecast);
            forecast->describe(summary.back());
            charts->addWidget(forecast, 4);
            stops << forecast;
        }
        if (charts->count() > 0)
            layout->addLayout(charts, 3);
        else
            delete charts;
    }

    QPushButton *drill = nullptr;
    if (lessonOpen) {
        // The list's order, and how much of it a drill takes.
        QString title =
            TStatisticsDialog::tr("Трудные вопросы урока «%1» — сначала те, что вспомнить сегодня труднее всего")
                .arg(lessonName);
        if (!statistics.ScheduleKnown)
            title += TStatisticsDialog::tr(": считается…");
        else if (statistics.Hardest.empty())
            title += TStatisticsDialog::tr(": пока нет ни одной ошибки");
        else if (statistics.DrillQuestions < statistics.Hardest.size())
            title += TStatisticsDialog::tr(" (%1). «Тренировать трудные» берёт первые %2: столько вопросов задано в "
                                           "параметрах.")
                         .arg(Questions(static_cast<std::int64_t>(statistics.Hardest.size())))
                         .arg(statistics.DrillQuestions);
        else
            title += TStatisticsDialog::tr(" (%1). «Тренировать трудные» берёт их все.")
                         .arg(Questions(static_cast<std::int64_t>(statistics.Hardest.size())));
        auto *caption = new QLabel(title);
        caption->setObjectName(QStringLiteral("HardestCaption"));
        caption->setWordWrap(true);
        layout->addWidget(caption);
        if (!statistics.Hardest.empty()) {
            QTableWidget *table = HardestQuestions(statistics.Hardest);
            caption->setBuddy(table);
            layout->addWidget(table, 2);
            stops << table;
        }
        drill = new QPushButton(TStatisticsDialog::tr("Тренировать трудные"));
        drill->setObjectName(QStringLiteral("DrillHardest"));
        drill->setEnabled(statistics.DrillQuestions > 0);
        connect(drill, &QPushButton::clicked, this, [this] { done(Drill); });
    }

    if (!statistics.HistoryDamaged && !statistics.LessonsKnown) {
        // Read once the count under way has: it reads them too.
        auto *caption = new QLabel(TStatisticsDialog::tr("Все уроки в истории:"));
        caption->setObjectName(QStringLiteral("LessonListCaption"));
        layout->addWidget(caption);
        auto *coming = new QLabel(TStatisticsDialog::tr("Список уроков появится, когда будет сосчитано, сколько "
                                                        "вопросов к повторению…"));
        coming->setObjectName(QStringLiteral("LessonListComing"));
        coming->setAccessibleName(TStatisticsDialog::tr("Уроки в истории"));
        coming->setAccessibleDescription(coming->text());
        coming->setWordWrap(true);
        coming->setAlignment(Qt::AlignCenter);
        caption->setBuddy(coming);
        layout->addWidget(coming, 2);
    } else if (!statistics.HistoryDamaged && !statistics.Lessons.empty()) {
        auto *caption =
            new QLabel(TStatisticsDialog::tr("Все уроки в истории, последний пройденный первым (двойной щелчок "
                                             "или Enter открывает урок):"));
        caption->setObjectName(QStringLiteral("LessonListCaption"));
        caption->setWordWrap(true);
        layout->addWidget(caption);
        QTableView *list = LessonList(statistics, m_content);
        caption->setBuddy(list);
        connect(list, &QTableView::activated, this, [this](const QModelIndex &index) {
            const QByteArray path = index.siblingAtColumn(0).data(TLessonListModel::PathRole).toByteArray();
            if (!path.isEmpty())
                emit lessonChosen(path);
        });
        layout->addWidget(list, 2);
        stops << list;
    }

    // Due questions whose file moved: each lesson named once, with a way to point at its file.
    for (const TMissingLessonEntry &missing : statistics.MissingLessons) {
        auto *row = new QHBoxLayout;
        const QString from = DecodePath(missing.LessonPath);
        auto *text = new QLabel(
            TStatisticsDialog::tr("Урок «%1»: %2 к повторению не найдено в %3 — файл перемещён или изменён.")
                .arg(LessonName(missing.LessonPath), Questions(missing.Questions), QDir::toNativeSeparators(from)));
        text->setObjectName(QStringLiteral("MissingLesson"));
        text->setWordWrap(true);
        text->setTextFormat(Qt::PlainText);
        row->addWidget(text, 1);
        auto *point = new QPushButton(TStatisticsDialog::tr("Указать файл…"));
        point->setObjectName(QStringLiteral("RelocateLesson"));
        point->setAccessibleDescription(text->text());
        const QByteArray fromBytes = QByteArray::fromStdString(missing.LessonPath);
        connect(point, &QPushButton::clicked, this, [this, from, fromBytes] {
            QFileDialog dialog(this);
            dialog.setObjectName(QStringLiteral("RelocateDialog"));
            dialog.setWindowTitle(TStatisticsDialog::tr("Где теперь урок «%1»?").arg(QFileInfo(from).fileName()));
            dialog.setFileMode(QFileDialog::ExistingFile);
            dialog.setNameFilter(QStringLiteral("Quenlark files (*.qk)"));
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            // The nearest folder of the old path that is still there.
            QDir folder = QFileInfo(from).absoluteDir();
            while (!folder.exists() && folder.cdUp()) {}
            dialog.setDirectory(folder);
            if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
                return;
            const std::string to = EncodePath(dialog.selectedFiles().constFirst());
            emit lessonFileChosen(fromBytes, QByteArray::fromStdString(to));
        });
        row->addWidget(point);
        layout->addLayout(row);
        stops << point;
    }

    buttons->addStretch(1);
    auto *review = new QPushButton(TStatisticsDialog::tr("Повторить сегодня"));
    review->setObjectName(QStringLiteral("ReviewToday"));
    // Off while nothing is found due, and while the count is not known yet.
    std::int64_t dueToday = 0;
    for (const TLessonEntry &lesson : statistics.Lessons)
        dueToday += lesson.DueToday.value_or(0);
    review->setEnabled(statistics.ScheduleKnown && dueToday > 0);
    if (dueToday > 0)
        review->setText(TStatisticsDialog::tr("Повторить сегодня (%1)").arg(dueToday));
    connect(review, &QPushButton::clicked, this, &TStatisticsDialog::reviewRequested);
    buttons->addWidget(review);
    if (drill != nullptr)
        buttons->addWidget(drill);
    auto *close = new QPushButton(TStatisticsDialog::tr("Закрыть"));
    close->setObjectName(QStringLiteral("CloseButton"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(close);
    layout->addWidget(m_sections->parentWidget());
    layout->addLayout(buttons);
    if (restart != nullptr)
        stops << restart;
    stops << review;
    if (drill != nullptr)
        stops << drill;
    stops << close;
    m_stops.clear();
    for (QWidget *stop : stops)
        m_stops << stop;
    m_stops << m_sectionStops;
    setAccessibleDescription(summary.join(QStringLiteral(", ")));
    if (!focused.isEmpty()) {
        if (auto *again = m_content->findChild<QWidget *>(focused))
            again->setFocus();
    }
}

bool TStatisticsDialog::focusNextPrevChild(bool next)
{
    // The stops in the order of the window, whatever order their widgets were made in; a button
    // that is off is passed by.
    const qsizetype count = m_stops.size();
    qsizetype at = -1;
    for (qsizetype k = 0; k < count; ++k) {
        if (m_stops[k] != nullptr && (m_stops[k] == focusWidget() || m_stops[k]->isAncestorOf(focusWidget())))
            at = k;
    }
    if (at < 0)
        return QDialog::focusNextPrevChild(next);
    for (qsizetype step = 1; step <= count; ++step) {
        QWidget *stop = m_stops[((at + (next ? step : -step)) % count + count) % count];
        if (stop != nullptr && stop->isEnabled() && stop->isVisible()) {
            stop->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return true;
}

void TStatisticsDialog::AddDesiredRetention(double retention)
{
    m_givenRetention = retention;
    auto *group = new QGroupBox(TStatisticsDialog::tr("Повторение"));
    group->setObjectName(QStringLiteral("RetentionGroup"));
    auto *form = new QFormLayout(group);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    m_retention = new QDoubleSpinBox;
    m_retention->setObjectName(QStringLiteral("DesiredRetention"));
    m_retention->setRange(kMinDesiredRetention, kMaxDesiredRetention);
    m_retention->setSingleStep(0.01);
    m_retention->setDecimals(2);
    m_retention->setValue(retention);
    auto *caption = new QLabel(TStatisticsDialog::tr("Желаемая доля вспоминаемого:"));
    caption->setBuddy(m_retention);
    form->addRow(caption, m_retention);
    auto *trade = new QLabel(TStatisticsDialog::tr(
        "Какую долю вопросов вы хотите вспоминать, когда они приходят на повторение. Чем она выше, тем больше "
        "остаётся в памяти, но тем чаще и больше повторений."));
    trade->setObjectName(QStringLiteral("RetentionTrade"));
    trade->setWordWrap(true);
    form->addRow(trade);
    m_retention->setAccessibleDescription(trade->text());
    AddSection(group, m_retention);
}

void TStatisticsDialog::AddSection(QWidget *section, QWidget *stop)
{
    m_sections->addWidget(section);
    m_sections->parentWidget()->show();
    if (stop == nullptr)
        return;
    m_sectionStops << stop;
    m_stops << stop;
}

double TStatisticsDialog::DesiredRetention() const
{
    return m_retention != nullptr ? std::round(m_retention->value() * 100) / 100 : m_givenRetention;
}

} // namespace quenlark
