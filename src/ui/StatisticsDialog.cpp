// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/StatisticsDialog.h"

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
#include <QStandardItemModel>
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

namespace {

/// How many days back the summary a screen reader reads looks.
constexpr int kSummaryDays = 7;

QString Utf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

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

/// A chart that is one stop of the Tab key, shows the focus frame of the style when it has the
/// focus, and the tooltip of the point or bar under the pointer.
///
/// The tooltips follow the pointer's moves over the drawing area: the chart's own hover signals
/// come only while the pointer is on a drawn line or marker (a bar of 0 has none) and carry no
/// position on the screen, so the point is found here from the pointer's place in the plot.
class TChartView final : public QChartView
{
public:
    /// The tooltip of the point at value (x, y) of series.
    struct TPointTip
    {
        QAbstractSeries *Series;
        QPointF Value;
        QString Text;
    };

    /// What a screen reader reads of the chart.
    void describe(const QString &description) { setAccessibleDescription(description); }

    TChartView(QChart *chart, const QString &name, const QString &accessibleName)
        : QChartView(chart)
    {
        setObjectName(name);
        // The chart is one object to a screen reader: its drawing area inside has no name of its own.
        setAccessibleName(accessibleName);
        setFocusPolicy(Qt::StrongFocus);
        // The view takes the focus, never its drawing area: a screen reader hears the chart once.
        viewport()->setFocusPolicy(Qt::NoFocus);
        viewport()->setMouseTracking(true);
        setRenderHint(QPainter::Antialiasing);
    }

    void addPointTip(QAbstractSeries *series, QPointF value, const QString &text)
    {
        m_points.push_back({series, value, text});
    }
    /// The tooltips of the bars of series, one per category, at the categories' places.
    void setBarTips(QAbstractSeries *series, QStringList tips)
    {
        m_bars = series;
        m_barTips = std::move(tips);
    }
    /// The tooltip at pos of the drawing area; empty when nothing is near enough.
    QString tipAt(QPoint pos, QRect *around = nullptr) const
    {
        const QPointF scene = mapToScene(pos);
        const QPointF inChart = chart()->mapFromScene(scene);
        // Within this many pixels of a point, its tooltip shows.
        constexpr qreal kReach = 10;
        const TPointTip *nearest = nullptr;
        qreal best = kReach * kReach;
        QPoint at;
        for (const TPointTip &tip : m_points) {
            const QPointF drawn = chart()->mapToPosition(tip.Value, tip.Series);
            const QPointF delta = drawn - inChart;
            const qreal distance = delta.x() * delta.x() + delta.y() * delta.y();
            if (distance <= best) {
                best = distance;
                nearest = &tip;
                at = mapFromScene(chart()->mapToScene(drawn));
            }
        }
        if (nearest != nullptr) {
            if (around != nullptr)
                *around = QRect(at - QPoint(kReach, kReach), QSize(2 * kReach, 2 * kReach));
            return nearest->Text;
        }
        if (m_bars != nullptr && chart()->plotArea().contains(inChart)) {
            // A bar's whole column of the plot, so that a short bar (or one of 0) has its tooltip too.
            const qreal x = chart()->mapToValue(inChart, m_bars).x();
            const int index = qRound(x);
            if (index >= 0 && index < m_barTips.size() && std::abs(x - index) <= 0.45) {
                if (around != nullptr) {
                    const QPointF left = chart()->mapToPosition(QPointF(index - 0.45, 0), m_bars);
                    const QPointF right = chart()->mapToPosition(QPointF(index + 0.45, 0), m_bars);
                    const QRectF column(QPointF(left.x(), chart()->plotArea().top()),
                                        QPointF(right.x(), chart()->plotArea().bottom()));
                    *around = QRect(mapFromScene(chart()->mapToScene(column.topLeft())),
                                    mapFromScene(chart()->mapToScene(column.bottomRight())));
                }
                return m_barTips[index];
            }
        }
        return {};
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
    void mouseMoveEvent(QMouseEvent *event) override
    {
        QChartView::mouseMoveEvent(event);
        ShowTip(event->position().toPoint());
    }
    bool viewportEvent(QEvent *event) override
    {
        if (event->type() == QEvent::ToolTip) {
            ShowTip(static_cast<QHelpEvent *>(event)->pos());
            return true;
        }
        if (event->type() == QEvent::Leave)
            QToolTip::hideText();
        return QChartView::viewportEvent(event);
    }

private:
    void ShowTip(QPoint pos)
    {
        QRect around;
        const QString tip = tipAt(pos, &around);
        if (tip.isEmpty()) {
            QToolTip::hideText();
            return;
        }
        // At the pointer's place on the screen, mapped from the drawing area; it goes when the
        // pointer leaves the point's room.
        QToolTip::showText(viewport()->mapToGlobal(pos), tip, viewport(), around);
    }

    std::vector<TPointTip> m_points;
    QAbstractSeries *m_bars = nullptr;
    QStringList m_barTips;
};

/// The height both charts take at least, side by side.
constexpr int kChartHeight = 230;
/// Between a chart's plot (with its axes) and its edge.
constexpr QMargins kChartMargins(6, 2, 6, 2);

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
    auto *view = new TChartView(chart, QStringLiteral("ProgressChart"), QStringLiteral("График успехов урока"));
    chart->setTitle(QStringLiteral("Верно с первой попытки, по дням"));
    // The plot takes the room the chart's wide margins would: the share's title stands beside it.
    chart->setMargins(kChartMargins);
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
    // In the labels' font rather than a larger bold one: the upright title stands whole beside a
    // plot of the chart's least height.
    share->setTitleFont(share->labelsFont());
    time->setTitleFont(time->labelsFont());
    chart->addAxis(share, Qt::AlignLeft);

    const auto add = [&](QXYSeries *series, const std::vector<TDayProgress> &days, bool lessons) {
        chart->addSeries(series);
        series->attachAxis(time);
        series->attachAxis(share);
        for (const TDayProgress &day : days) {
            const QDate date = Day(day.Day);
            const QPointF value(static_cast<qreal>(first.daysTo(date)), 100.0 * day.FirstTryShare);
            series->append(value);
            view->addPointTip(series, value,
                              QStringLiteral("%1: %2 верно с первой попытки, %3")
                                  .arg(DayText(date), Percent(day.FirstTryShare),
                                       lessons ? Counted(day.Lessons, "урок", "урока", "уроков")
                                               : Counted(day.Lessons, "повтор, тренировка или повторение",
                                                         "повтора, тренировки или повторения",
                                                         "повторов, тренировок или повторений")));
        }
    };
    auto *lessons = new QLineSeries;
    lessons->setName(QStringLiteral("Уроки"));
    lessons->setPointsVisible(true);
    lessons->setMarkerSize(7);
    add(lessons, statistics.DailyLessons, true);
    auto *rounds = new QScatterSeries;
    // Reviews of what is due are rounds of their own kind, and named so.
    rounds->setName(QStringLiteral("Повторы ошибок, тренировки и повторения"));
    rounds->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    rounds->setMarkerSize(11);
    add(rounds, statistics.DailyRounds, false);
    chart->legend()->setVisible(!statistics.DailyRounds.empty());
    chart->legend()->setAlignment(Qt::AlignBottom);

    // Tall enough that the upright title of the share stands whole beside the plot.
    view->setMinimumSize(440, kChartHeight);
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
    QStringList tips;
    for (std::size_t offset = 0; offset < forecast.size(); ++offset) {
        tips << QStringLiteral("%1, %2: к повторению %3")
                    .arg(ForecastDay(today, offset), DayText(today.addDays(static_cast<qint64>(offset))))
                    .arg(forecast[offset]);
    }

    auto *chart = new QChart;
    chart->setTitle(QStringLiteral("Вопросы к повторению, по всем урокам"));
    chart->setMargins(kChartMargins);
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
    // Whole numbers on the ticks, with room above the highest bar for its label: a third of the
    // bar's height and one more, so that the label stands clear of the bar and of the plot's top.
    const std::int64_t top = std::max<std::int64_t>(4, (most * 4 / 3 + 1 + 3) / 4 * 4);
    count->setRange(0, static_cast<qreal>(top));
    count->setTickCount(5);
    count->setLabelFormat(QStringLiteral("%d"));
    chart->addAxis(count, Qt::AlignLeft);
    series->attachAxis(count);

    auto *view = new TChartView(chart, QStringLiteral("DueForecast"), QStringLiteral("Прогноз повторений на 14 дней"));
    view->setBarTips(series, tips);
    view->setMinimumSize(400, kChartHeight);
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
    table->setAccessibleName(QStringLiteral("Трудные вопросы"));
    table->setHorizontalHeaderLabels({QStringLiteral("Вопрос"), QStringLiteral("Правильный ответ"),
                                      QStringLiteral("Ошибок"), QStringLiteral("Последняя ошибка")});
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
        text->setToolTip(QStringLiteral("Вопрос %1 урока: %2").arg(question.QuestionIndex + 1).arg(text->text()));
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

/// The role of a lesson's row that holds its path as the file system spells it.
constexpr int kPathRole = Qt::UserRole + 1;

QTableView *LessonList(const TLessonStatistics &statistics, QWidget *owner)
{
    auto *model = new QStandardItemModel(0, 4, owner);
    model->setHorizontalHeaderLabels({QStringLiteral("Урок"), QStringLiteral("Последний раз"),
                                      QStringLiteral("С первой попытки"), QStringLiteral("К повторению сегодня")});
    for (const TLessonEntry &lesson : statistics.Lessons) {
        QList<QStandardItem *> row;
        auto *name = new QStandardItem(LessonName(lesson.LessonPath));
        name->setToolTip(QDir::toNativeSeparators(DecodePath(lesson.LessonPath)));
        name->setData(QByteArray::fromStdString(lesson.LessonPath), kPathRole);
        row << name << new QStandardItem(LocalTime(lesson.LastTakenAt));
        auto *share =
            new QStandardItem(lesson.LastFirstTryShare ? Percent(*lesson.LastFirstTryShare) : QStringLiteral("—"));
        share->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto *due = new QStandardItem(lesson.DueToday ? QString::number(*lesson.DueToday) : QStringLiteral("…"));
        due->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (!lesson.DueToday)
            due->setToolTip(QStringLiteral("Считается"));
        row << share << due;
        for (QStandardItem *item : row)
            item->setEditable(false);
        model->appendRow(row);
    }
    auto *table = new TLessonListView;
    table->setModel(model);
    table->setObjectName(QStringLiteral("LessonList"));
    table->setAccessibleName(QStringLiteral("Уроки в истории"));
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
    return Counted(count, "вопрос", "вопроса", "вопросов");
}

} // namespace

TStatisticsDialog::TStatisticsDialog(QWidget *owner, const TLessonStatistics &statistics)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("StatisticsDialog"));
    setWindowTitle(QStringLiteral("Статистика"));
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
        if (lessonOpen && statistics.DailyLessons.empty() && statistics.DailyRounds.empty()) {
            // A lesson taken but never finished is in the history, though no point shows it.
            auto *none = new QLabel(
                statistics.LessonsLeftOut > 0
                    ? QStringLiteral("Урок «%1» уже начинали, но ни разу не прошли до конца: в истории есть только "
                                     "прерванные уроки, а их график не показывает. Пройдите урок до конца — и здесь "
                                     "появится график ваших успехов.")
                          .arg(lessonName)
                    : QStringLiteral("Урок «%1» ещё не записан в историю. Пройдите его — и здесь появится график "
                                     "ваших успехов.")
                          .arg(lessonName));
            none->setObjectName(QStringLiteral("NoHistory"));
            none->setWordWrap(true);
            layout->addWidget(none);
        } else if (!lessonOpen && statistics.Lessons.empty()) {
            auto *none = new QLabel(QStringLiteral("В истории ещё нет уроков. Откройте урок и пройдите его — и здесь "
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
            auto *counting = new QLabel(QStringLiteral("Считается, сколько вопросов к повторению…"));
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
        QString title = QStringLiteral("Трудные вопросы урока «%1» — сначала те, что вспомнить сегодня труднее всего")
                            .arg(lessonName);
        if (!statistics.ScheduleKnown)
            title += QStringLiteral(": считается…");
        else if (statistics.Hardest.empty())
            title += QStringLiteral(": пока нет ни одной ошибки");
        else if (statistics.DrillQuestions < statistics.Hardest.size())
            title += QStringLiteral(" (%1). «Тренировать трудные» берёт первые %2: столько вопросов задано в "
                                    "параметрах.")
                         .arg(Questions(static_cast<std::int64_t>(statistics.Hardest.size())))
                         .arg(statistics.DrillQuestions);
        else
            title += QStringLiteral(" (%1). «Тренировать трудные» берёт их все.")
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
        drill = new QPushButton(QStringLiteral("Тренировать трудные"));
        drill->setObjectName(QStringLiteral("DrillHardest"));
        drill->setEnabled(statistics.DrillQuestions > 0);
        connect(drill, &QPushButton::clicked, this, [this] { done(Drill); });
    }

    if (!statistics.HistoryDamaged && !statistics.Lessons.empty()) {
        auto *caption = new QLabel(QStringLiteral("Все уроки в истории, последний пройденный первым (двойной щелчок "
                                                  "или Enter открывает урок):"));
        caption->setObjectName(QStringLiteral("LessonListCaption"));
        caption->setWordWrap(true);
        layout->addWidget(caption);
        QTableView *list = LessonList(statistics, m_content);
        caption->setBuddy(list);
        connect(list, &QTableView::activated, this, [this](const QModelIndex &index) {
            const QByteArray path = index.siblingAtColumn(0).data(kPathRole).toByteArray();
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
            QStringLiteral("Урок «%1»: %2 к повторению не найдено в %3 — файл перемещён или изменён.")
                .arg(LessonName(missing.LessonPath), Questions(missing.Questions), QDir::toNativeSeparators(from)));
        text->setObjectName(QStringLiteral("MissingLesson"));
        text->setWordWrap(true);
        text->setTextFormat(Qt::PlainText);
        row->addWidget(text, 1);
        auto *point = new QPushButton(QStringLiteral("Указать файл…"));
        point->setObjectName(QStringLiteral("RelocateLesson"));
        point->setAccessibleDescription(text->text());
        const QByteArray fromBytes = QByteArray::fromStdString(missing.LessonPath);
        connect(point, &QPushButton::clicked, this, [this, from, fromBytes] {
            QFileDialog dialog(this);
            dialog.setObjectName(QStringLiteral("RelocateDialog"));
            dialog.setWindowTitle(QStringLiteral("Где теперь урок «%1»?").arg(QFileInfo(from).fileName()));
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
    auto *review = new QPushButton(QStringLiteral("Повторить сегодня"));
    review->setObjectName(QStringLiteral("ReviewToday"));
    // Off while nothing is found due, and while the count is not known yet.
    std::int64_t dueToday = 0;
    for (const TLessonEntry &lesson : statistics.Lessons)
        dueToday += lesson.DueToday.value_or(0);
    review->setEnabled(statistics.ScheduleKnown && dueToday > 0);
    if (dueToday > 0)
        review->setText(QStringLiteral("Повторить сегодня (%1)").arg(dueToday));
    connect(review, &QPushButton::clicked, this, &TStatisticsDialog::reviewRequested);
    buttons->addWidget(review);
    if (drill != nullptr)
        buttons->addWidget(drill);
    auto *close = new QPushButton(QStringLiteral("Закрыть"));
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
    auto *group = new QGroupBox(QStringLiteral("Повторение"));
    group->setObjectName(QStringLiteral("RetentionGroup"));
    auto *form = new QFormLayout(group);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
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
