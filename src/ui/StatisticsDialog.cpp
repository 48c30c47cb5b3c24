// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/StatisticsDialog.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QDateTime>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPainter>
#include <QPushButton>
#include <QScatterSeries>
#include <QScreen>
#include <QStyleOptionFocusRect>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <map>

namespace quenlark {

namespace {

/// How many days back the summary a screen reader reads looks.
constexpr int kSummaryDays = 7;

QString Utf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

/// A question as one line of the table: each "/" (a line break on screen) becomes a space.
QString OneLine(const std::string &question)
{
    return Utf8(question).replace(QLatin1Char('/'), QLatin1Char(' ')).simplified();
}

QDate Day(const std::string &day)
{
    return QDate::fromString(Utf8(day), Qt::ISODate);
}

QString DayText(QDate day)
{
    return day.toString(QStringLiteral("dd.MM.yyyy"));
}

/// A count with its noun in the right Russian form: "1 урок", "3 урока", "5 уроков".
QString Counted(std::int64_t count, const char *one, const char *few, const char *many)
{
    const std::int64_t lastTwo = count % 100;
    const std::int64_t last = count % 10;
    const char *noun = (lastTwo >= 11 && lastTwo <= 14) ? many
                       : last == 1                      ? one
                       : (last >= 2 && last <= 4)       ? few
                                                        : many;
    return QStringLiteral("%1 %2").arg(count).arg(QString::fromUtf8(noun));
}

QString Percent(double share)
{
    return QStringLiteral("%1 %").arg(qRound(100.0 * share));
}

/// A chart that is one stop of the Tab key and shows the focus frame of the style when it has
/// the focus.
class TChartView final : public QChartView
{
public:
    /// What a screen reader reads of the chart, and of its drawing area.
    void describe(const QString &description)
    {
        setAccessibleDescription(description);
        viewport()->setAccessibleDescription(description);
    }

    TChartView(QChart *chart, const QString &name, const QString &accessibleName)
        : QChartView(chart)
    {
        setObjectName(name);
        setAccessibleName(accessibleName);
        setFocusPolicy(Qt::StrongFocus);
        // The drawing area inside takes the focus with the chart: a screen reader names it too.
        viewport()->setAccessibleName(accessibleName);
        setRenderHint(QPainter::Antialiasing);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QChartView::paintEvent(event);
        if (!hasFocus())
            return;
        QPainter painter(viewport());
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = viewport()->rect();
        option.backgroundColor = chart()->backgroundBrush().color();
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
    void focusInEvent(QFocusEvent *event) override
    {
        QChartView::focusInEvent(event);
        viewport()->update();
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        QChartView::focusOutEvent(event);
        viewport()->update();
    }
};

/// The time axis over the days from first to last, a day being 1: every day named over two
/// weeks, every seventh day over four months, and the first of each month beyond. Each name
/// stands on its day, where that day's point is drawn.
QCategoryAxis *TimeAxis(QDate first, QDate last)
{
    auto *axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    const qint64 span = first.daysTo(last);
    // Room on both sides, so that the first and the last point stand clear of the plot's edge.
    const double margin = span == 0 ? 1.0 : std::max(0.5, static_cast<double>(span) / 40.0);
    axis->setRange(-margin, static_cast<double>(span) + margin);
    axis->setStartValue(-margin);
    const auto add = [&](QDate day, const QString &format) {
        axis->append(day.toString(format), static_cast<double>(first.daysTo(day)));
    };
    if (span == 0) {
        add(first, QStringLiteral("dd.MM.yyyy"));
    } else if (span <= 14) {
        for (QDate day = first; day <= last; day = day.addDays(1))
            add(day, QStringLiteral("dd.MM"));
    } else if (span <= 120) {
        for (QDate day = first; day <= last; day = day.addDays(7))
            add(day, QStringLiteral("dd.MM"));
    } else {
        for (QDate day(first.year(), first.month(), 1); day <= last; day = day.addMonths(1)) {
            if (day >= first)
                add(day, QStringLiteral("MM.yyyy"));
        }
    }
    axis->setTitleText(QStringLiteral("День"));
    return axis;
}

/// Shows the tooltip of the point nearest to where the pointer is, if it is near enough.
void ConnectTooltips(QXYSeries *series, const std::map<qint64, QString> &tips)
{
    QObject::connect(series, &QXYSeries::hovered, series, [tips](const QPointF &point, bool entered) {
        const auto found = tips.find(std::llround(point.x()));
        if (entered && found != tips.end())
            QToolTip::showText(QCursor::pos(), found->second);
        else
            QToolTip::hideText();
    });
}

TChartView *ProgressChart(const TLessonStatistics &statistics)
{
    QDate first;
    QDate last;
    for (const auto *days : {&statistics.DailyLessons, &statistics.DailyRounds}) {
        for (const TDayProgress &day : *days) {
            const QDate date = Day(day.Day);
            if (!first.isValid() || date < first)
                first = date;
            if (!last.isValid() || date > last)
                last = date;
        }
    }

    auto *chart = new QChart;
    chart->setTitle(QStringLiteral("Верно с первой попытки, по дням"));
    auto *time = TimeAxis(first, last);
    chart->addAxis(time, Qt::AlignBottom);
    auto *share = new QValueAxis;
    // A little beyond 0 % and 100 %, so that points there are drawn whole.
    share->setRange(-6, 106);
    share->setTickType(QValueAxis::TicksDynamic);
    share->setTickAnchor(0);
    share->setTickInterval(20);
    share->setLabelFormat(QStringLiteral("%d %%"));
    share->setTitleText(QStringLiteral("Доля вопросов"));
    chart->addAxis(share, Qt::AlignLeft);

    const auto add = [&](QXYSeries *series, const std::vector<TDayProgress> &days, bool lessons) {
        std::map<qint64, QString> tips;
        for (const TDayProgress &day : days) {
            const QDate date = Day(day.Day);
            const qint64 x = first.daysTo(date);
            series->append(static_cast<qreal>(x), 100.0 * day.FirstTryShare);
            tips[x] = QStringLiteral("%1: %2 верно с первой попытки, %3")
                          .arg(DayText(date), Percent(day.FirstTryShare),
                               lessons ? Counted(day.Lessons, "урок", "урока", "уроков")
                                       : Counted(day.Lessons, "повтор или тренировка", "повтора или тренировки",
                                                 "повторов или тренировок"));
        }
        chart->addSeries(series);
        series->attachAxis(time);
        series->attachAxis(share);
        ConnectTooltips(series, tips);
    };
    auto *lessons = new QLineSeries;
    lessons->setName(QStringLiteral("Уроки"));
    lessons->setPointsVisible(true);
    lessons->setMarkerSize(7);
    add(lessons, statistics.DailyLessons, true);
    auto *rounds = new QScatterSeries;
    rounds->setName(QStringLiteral("Повторы и тренировки"));
    rounds->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    rounds->setMarkerSize(11);
    add(rounds, statistics.DailyRounds, false);
    chart->legend()->setVisible(!statistics.DailyRounds.empty());
    chart->legend()->setAlignment(Qt::AlignBottom);

    auto *view = new TChartView(chart, QStringLiteral("ProgressChart"), QStringLiteral("График успехов урока"));
    view->setMinimumSize(460, 300);
    return view;
}

/// The local day the statistics were made on, as a date.
QDate TodayOf(const TLessonStatistics &statistics)
{
    return QDate(1970, 1, 1).addDays(static_cast<qint64>(statistics.Today));
}

/// The day's name in the forecast: today, tomorrow, then the date.
QString ForecastDay(const QDate &today, std::size_t offset)
{
    if (offset == 0)
        return QStringLiteral("сегодня");
    if (offset == 1)
        return QStringLiteral("завтра");
    return today.addDays(static_cast<qint64>(offset)).toString(QStringLiteral("dd.MM"));
}

TChartView *ForecastChart(const QDate &today, const std::vector<std::int64_t> &forecast)
{
    auto *due = new QBarSet(QStringLiteral("К повторению"));
    QStringList days;
    std::int64_t most = 0;
    for (std::size_t offset = 0; offset < forecast.size(); ++offset) {
        *due << static_cast<qreal>(forecast[offset]);
        days << ForecastDay(today, offset);
        most = std::max(most, forecast[offset]);
    }
    auto *series = new QBarSeries;
    series->append(due);
    series->setLabelsVisible(true);
    // Above the bar, in the colour of the chart's text rather than the bar set's white.
    due->setLabelColor(QColor(0x40, 0x40, 0x40));
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    series->setLabelsFormat(QStringLiteral("@value"));
    QObject::connect(due, &QBarSet::hovered, due, [today, forecast](bool entered, int index) {
        if (!entered || index < 0 || static_cast<std::size_t>(index) >= forecast.size()) {
            QToolTip::hideText();
            return;
        }
        const auto offset = static_cast<std::size_t>(index);
        QToolTip::showText(QCursor::pos(),
                           QStringLiteral("%1, %2: к повторению %3")
                               .arg(ForecastDay(today, offset), DayText(today.addDays(static_cast<qint64>(offset))))
                               .arg(forecast[offset]));
    });

    auto *chart = new QChart;
    chart->setTitle(QStringLiteral("Вопросы к повторению, по всем урокам"));
    chart->legend()->hide();
    chart->addSeries(series);
    auto *axis = new QBarCategoryAxis;
    axis->append(days);
    // Upright, so that "сегодня" and "завтра" are read whole under their narrow bars.
    axis->setLabelsAngle(-90);
    axis->setTruncateLabels(false);
    chart->addAxis(axis, Qt::AlignBottom);
    series->attachAxis(axis);
    auto *count = new QValueAxis;
    // Whole numbers on the ticks, with room above the highest bar for its label.
    const std::int64_t top = std::max<std::int64_t>(4, (most * 5 / 4 + 3) / 4 * 4);
    count->setRange(0, static_cast<qreal>(top));
    count->setTickCount(5);
    count->setLabelFormat(QStringLiteral("%d"));
    chart->addAxis(count, Qt::AlignLeft);
    series->attachAxis(count);

    auto *view = new TChartView(chart, QStringLiteral("DueForecast"), QStringLiteral("Прогноз повторений на 14 дней"));
    view->setMinimumSize(420, 300);
    return view;
}

/// What a screen reader says of the lessons: the share of the last week's lessons.
QString ProgressSummary(const QDate &today, const std::vector<TDayProgress> &lessons)
{
    double weighted = 0;
    std::int64_t count = 0;
    // Each day weighs as many lessons as it had.
    for (const TDayProgress &day : lessons) {
        const qint64 age = Day(day.Day).daysTo(today);
        if (age < 0 || age >= kSummaryDays)
            continue;
        weighted += day.FirstTryShare * day.Lessons;
        count += day.Lessons;
    }
    if (count == 0)
        return QStringLiteral("за %1 дней уроков не было").arg(kSummaryDays);
    return QStringLiteral("за %1 дней: %2 верно с первой попытки")
        .arg(kSummaryDays)
        .arg(Percent(weighted / static_cast<double>(count)));
}

QString ForecastSummary(const std::vector<std::int64_t> &forecast)
{
    std::int64_t total = 0;
    for (const std::int64_t due : forecast)
        total += due;
    return QStringLiteral("завтра к повторению %1, сегодня %2, за %3 дней %4")
        .arg(forecast.size() > 1 ? forecast[1] : 0)
        .arg(forecast.empty() ? 0 : forecast[0])
        .arg(forecast.size())
        .arg(total);
}

QTableWidget *HardestQuestions(const std::vector<TMissedQuestion> &hardest)
{
    auto *table = new QTableWidget(static_cast<int>(hardest.size()), 4);
    table->setObjectName(QStringLiteral("HardestQuestions"));
    table->setAccessibleName(QStringLiteral("Трудные вопросы"));
    table->setHorizontalHeaderLabels({QStringLiteral("Вопрос"), QStringLiteral("Правильный ответ"),
                                      QStringLiteral("Ошибок"), QStringLiteral("Последняя ошибка")});
    table->verticalHeader()->hide();
    // One line a row, so that ten rows and both charts fit a screen of 1280 by 800; a text too
    // long for its column ends in "…" and shows whole in its tooltip.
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
        text->setToolTip(QStringLiteral("Вопрос %1 урока").arg(question.QuestionIndex + 1));
        table->setItem(row, 0, text);
        auto *answer = new QTableWidgetItem(OneLine(question.RightAnswer));
        answer->setToolTip(answer->text());
        table->setItem(row, 1, answer);
        auto *misses = new QTableWidgetItem(QString::number(question.Misses));
        misses->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table->setItem(row, 2, misses);
        const QDateTime missed = QDateTime::fromString(Utf8(question.LastMissedAt), Qt::ISODate);
        table->setItem(row, 3,
                       new QTableWidgetItem(missed.isValid()
                                                ? missed.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"))
                                                : QStringLiteral("—")));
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
    // The stops of the Tab key, in order: each chart, the table, then the buttons.
    QList<QWidget *> stops;
    QStringList summary;
    QPushButton *restart = nullptr;

    if (statistics.HistoryDamaged) {
        auto *damaged = new QLabel(QStringLiteral(
            "Файл истории повреждён, поэтому уроки не записываются. Он оставлен как есть. "
            "«Начать историю заново» переносит его в сторону под именем с датой и начинает новую историю."));
        damaged->setObjectName(QStringLiteral("NoHistory"));
        damaged->setWordWrap(true);
        layout->addWidget(damaged);
        restart = new QPushButton(QStringLiteral("Начать историю заново"));
        restart->setObjectName(QStringLiteral("RestartHistory"));
        connect(restart, &QPushButton::clicked, this, [this] { done(RestartHistory); });
        buttons->addWidget(restart);
    } else {
        // The two charts side by side, above the table.
        auto *charts = new QHBoxLayout;
        if (statistics.DailyLessons.empty() && statistics.DailyRounds.empty()) {
            // A lesson taken but never finished is in the history, though no point shows it.
            auto *none = new QLabel(
                statistics.LessonsLeftOut > 0
                    ? QStringLiteral("Этот урок уже начинали, но ни разу не прошли до конца: в истории есть только "
                                     "прерванные уроки, а их график не показывает. Пройдите урок до конца — и здесь "
                                     "появится график ваших успехов.")
                    : QStringLiteral("Этот урок ещё не записан в историю. Пройдите его — и здесь появится график "
                                     "ваших успехов."));
            none->setObjectName(QStringLiteral("NoHistory"));
            none->setWordWrap(true);
            layout->addWidget(none);
        } else {
            TChartView *progress = ProgressChart(statistics);
            summary << ProgressSummary(TodayOf(statistics), statistics.DailyLessons);
            progress->describe(summary.back());
            charts->addWidget(progress, 5);
            stops << progress;
        }
        if (!statistics.DueForecast.empty()) {
            TChartView *forecast = ForecastChart(TodayOf(statistics), statistics.DueForecast);
            summary << ForecastSummary(statistics.DueForecast);
            forecast->describe(summary.back());
            charts->addWidget(forecast, 4);
            stops << forecast;
        }
        layout->addLayout(charts, 1);
    }

    if (!statistics.Hardest.empty()) {
        auto *caption = new QLabel(QStringLiteral("Чаще всего ошибки в вопросах:"));
        caption->setObjectName(QStringLiteral("HardestCaption"));
        layout->addWidget(caption);
        QTableWidget *table = HardestQuestions(statistics.Hardest);
        caption->setBuddy(table);
        layout->addWidget(table);
        stops << table;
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
    if (restart != nullptr)
        stops << restart;
    stops << drill << close;
    for (qsizetype k = 1; k < stops.size(); ++k)
        setTabOrder(stops[k - 1], stops[k]);
    if (!summary.isEmpty())
        setAccessibleDescription(summary.join(QStringLiteral(", ")));
    setMinimumWidth(640);
    // Wide enough for a table row on one line, never beyond the screen.
    const QRect screen =
        owner != nullptr && owner->screen() != nullptr ? owner->screen()->availableGeometry() : QRect(0, 0, 1280, 800);
    resize(std::min(1060, screen.width() - 40), std::min(sizeHint().height(), screen.height() - 60));
}

void TStatisticsDialog::AddDesiredRetention(double retention)
{
    m_givenRetention = retention;
    auto *group = new QGroupBox(QStringLiteral("Повторение"));
    group->setObjectName(QStringLiteral("RetentionGroup"));
    auto *form = new QFormLayout(group);
    m_retention = new QDoubleSpinBox;
    m_retention->setObjectName(QStringLiteral("DesiredRetention"));
    m_retention->setRange(kMinDesiredRetention, kMaxDesiredRetention);
    m_retention->setSingleStep(0.01);
    m_retention->setDecimals(2);
    m_retention->setValue(retention);
    auto *caption = new QLabel(QStringLiteral("Желаемая доля вспоминаемого:"));
    caption->setBuddy(m_retention);
    form->addRow(caption, m_retention);
    auto *trade = new QLabel(QStringLiteral(
        "Какую долю вопросов вы хотите вспоминать, когда они приходят на повторение. Чем она выше, тем больше "
        "остаётся в памяти, но тем чаще и больше повторений."));
    trade->setObjectName(QStringLiteral("RetentionTrade"));
    trade->setWordWrap(true);
    form->addRow(trade);
    m_retention->setAccessibleDescription(trade->text());
    // Above the row of buttons, the layout's last item.
    auto *box = qobject_cast<QVBoxLayout *>(layout());
    box->insertWidget(box->count() - 1, group);
}

double TStatisticsDialog::DesiredRetention() const
{
    return m_retention != nullptr ? std::round(m_retention->value() * 100) / 100 : m_givenRetention;
}

} // namespace quenlark
