// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/StatisticsDialog.h"

#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

namespace quenlark {

namespace {

QString Utf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

/// A question as one line of the table: each "/" (a line break on screen) becomes a space.
QString OneLine(const std::string &question)
{
    return Utf8(question).replace(QLatin1Char('/'), QLatin1Char(' ')).simplified();
}

QChartView *ProgressChart(const std::vector<TProgressPoint> &progress)
{
    auto *line = new QLineSeries;
    auto *points = new QScatterSeries;
    points->setMarkerSize(8);
    QDateTime first;
    QDateTime last;
    for (const TProgressPoint &point : progress) {
        const QDateTime when = QDateTime::fromString(Utf8(point.EndedAt), Qt::ISODate).toLocalTime();
        const double percent = 100.0 * point.FirstTryShare;
        line->append(static_cast<qreal>(when.toMSecsSinceEpoch()), percent);
        points->append(static_cast<qreal>(when.toMSecsSinceEpoch()), percent);
        if (!first.isValid() || when < first)
            first = when;
        if (!last.isValid() || when > last)
            last = when;
    }

    auto *chart = new QChart;
    chart->setTitle(QStringLiteral("Верно с первой попытки, по урокам"));
    chart->legend()->hide();
    chart->addSeries(line);
    chart->addSeries(points);

    auto *time = new QDateTimeAxis;
    time->setTitleText(QStringLiteral("Дата урока"));
    // The axis runs over whole days, from the midnight before the first lesson to the one
    // after the last; with a tick at each midnight while they fit, the labels name the days.
    const QDateTime from = first.date().startOfDay();
    const QDateTime to = last.date().addDays(1).startOfDay();
    const auto days = static_cast<int>(from.daysTo(to));
    time->setRange(from, to);
    time->setFormat(days <= 10 ? QStringLiteral("dd.MM") : QStringLiteral("dd.MM.yy"));
    time->setTickCount(days <= 10 ? days + 1 : 6);
    chart->addAxis(time, Qt::AlignBottom);

    auto *share = new QValueAxis;
    share->setRange(0, 100);
    share->setLabelFormat(QStringLiteral("%d %%"));
    share->setTickCount(6);
    share->setTitleText(QStringLiteral("Доля вопросов"));
    chart->addAxis(share, Qt::AlignLeft);
    for (QAbstractSeries *series : {static_cast<QAbstractSeries *>(line), static_cast<QAbstractSeries *>(points)}) {
        series->attachAxis(time);
        series->attachAxis(share);
    }

    auto *view = new QChartView(chart);
    view->setObjectName(QStringLiteral("ProgressChart"));
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(560, 260);
    return view;
}

QTableWidget *HardestQuestions(const std::vector<TMissedQuestion> &hardest)
{
    auto *table = new QTableWidget(static_cast<int>(hardest.size()), 2);
    table->setObjectName(QStringLiteral("HardestQuestions"));
    table->setHorizontalHeaderLabels({QStringLiteral("Вопрос"), QStringLiteral("Ошибок")});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    for (int row = 0; row < table->rowCount(); ++row) {
        const TMissedQuestion &question = hardest[static_cast<std::size_t>(row)];
        auto *text = new QTableWidgetItem(OneLine(question.QuestionText));
        text->setToolTip(QStringLiteral("Вопрос %1 урока").arg(question.QuestionIndex + 1));
        table->setItem(row, 0, text);
        auto *misses = new QTableWidgetItem(QString::number(question.Misses));
        misses->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table->setItem(row, 1, misses);
    }
    // Room for every row: at most ten.
    table->resizeRowsToContents();
    int height = table->horizontalHeader()->sizeHint().height() + 2 * table->frameWidth();
    for (int row = 0; row < table->rowCount(); ++row)
        height += table->rowHeight(row);
    table->setMinimumHeight(height);
    table->setMaximumHeight(height);
    return table;
}

} // namespace

TStatisticsDialog::TStatisticsDialog(QWidget *owner, const TLessonStatistics &statistics)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("StatisticsDialog"));
    setWindowTitle(QStringLiteral("Статистика"));
    auto *layout = new QVBoxLayout(this);
    auto *buttons = new QHBoxLayout;

    if (statistics.HistoryDamaged) {
        auto *damaged = new QLabel(QStringLiteral(
            "Файл истории повреждён, поэтому уроки не записываются. Он оставлен как есть. "
            "«Начать историю заново» переносит его в сторону под именем с датой и начинает новую историю."));
        damaged->setObjectName(QStringLiteral("NoHistory"));
        damaged->setWordWrap(true);
        layout->addWidget(damaged);
        auto *restart = new QPushButton(QStringLiteral("Начать историю заново"));
        restart->setObjectName(QStringLiteral("RestartHistory"));
        connect(restart, &QPushButton::clicked, this, [this] { done(RestartHistory); });
        buttons->addWidget(restart);
    } else if (statistics.Progress.empty()) {
        auto *none = new QLabel(QStringLiteral(
            "Этот урок ещё не записан в историю. Пройдите его — и здесь появится график ваших успехов."));
        none->setObjectName(QStringLiteral("NoHistory"));
        none->setWordWrap(true);
        layout->addWidget(none);
    } else {
        layout->addWidget(ProgressChart(statistics.Progress), 1);
    }

    if (!statistics.Hardest.empty()) {
        auto *caption = new QLabel(QStringLiteral("Чаще всего ошибки в вопросах:"));
        caption->setObjectName(QStringLiteral("HardestCaption"));
        layout->addWidget(caption);
        layout->addWidget(HardestQuestions(statistics.Hardest));
    }

    buttons->addStretch(1);
    auto *drill = new QPushButton(QStringLiteral("Тренировать трудные"));
    drill->setObjectName(QStringLiteral("DrillHardest"));
    drill->setEnabled(!statistics.Hardest.empty());
    connect(drill, &QPushButton::clicked, this, [this] { done(Drill); });
    buttons->addWidget(drill);
    auto *close = new QPushButton(QStringLiteral("Закрыть"));
    close->setObjectName(QStringLiteral("CloseButton"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    setMinimumWidth(600);
}

} // namespace quenlark
