// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/LessonSummaryDialog.h"

#include "flow/LessonFlow.h"
#include "ui/LessonSummaryModel.h"
#include "ui/Messages.h"
#include "ui/TextCodec.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace quenlark {

namespace {

/// What ended: the kind of round, and its lesson file's name.
QString HeadingText(const TLessonSummary &summary)
{
    const QString kind = RoundName(summary.OrderMode);
    // Without a path there is no file name to show, so the heading has one part fewer.
    if (summary.LessonPath.empty())
        //: The heading of the summary: %1 is the kind of round ("Урок", "Повторение ошибок"…).
        return summary.Aborted ? TLessonSummaryDialog::tr("%1 · прерван").arg(kind)
                               : TLessonSummaryDialog::tr("%1 · закончен").arg(kind);
    // Both texts go in by one arg() call: a "%1" or "%2" inside a file name stays as it is and is
    // not taken for a place to fill.
    const QString name = QFileInfo(DecodePath(summary.LessonPath)).fileName();
    //: The heading of the summary: %1 is the kind of round ("Урок", "Повторение ошибок"…), %2 the lesson file's name.
    return summary.Aborted ? TLessonSummaryDialog::tr("%1 · %2 · прерван").arg(kind, name)
                           : TLessonSummaryDialog::tr("%1 · %2 · закончен").arg(kind, name);
}

/// The share right at the first try, 0 to 100; nothing when no question got a click.
std::optional<int> SharePercent(const TLessonSummary &summary)
{
    // Also keeps the division below from dividing by zero.
    if (summary.Clicked <= 0)
        return std::nullopt;
    // Adding half the divisor rounds to the nearest whole: 2 of 3 gives (200 + 1) / 3 = 67, and 1
    // of 8 gives (100 + 4) / 8 = 13. So 199 of 200 already shows as 100. The product is taken in
    // 64 bits, so that a large count times 100 does not overflow an int.
    return static_cast<int>((static_cast<std::int64_t>(summary.FirstTry) * 100 + summary.Clicked / 2)
                            / summary.Clicked);
}

} // namespace

// Shows the two largest units that apply, the second padded to two digits: 3725 seconds give 1
// hour and 02 minutes with the last 5 seconds dropped, 125 give 2 minutes and 05 seconds, and 45
// give seconds alone. A missing duration becomes a dash, which differs from a measured zero, "0
// с".
QString TLessonSummaryDialog::durationText(std::optional<std::int64_t> seconds)
{
    if (!seconds)
        return QStringLiteral("—");
    const std::int64_t hours = *seconds / 3600;
    // Whole minutes past the last full hour: 3725 / 60 = 62, and 62 % 60 = 2.
    const std::int64_t minutes = *seconds / 60 % 60;
    const std::int64_t rest = *seconds % 60;
    if (hours > 0)
        return tr("%1 ч %2 мин").arg(hours).arg(minutes, 2, 10, QLatin1Char('0'));
    if (minutes > 0)
        return tr("%1 мин %2 с").arg(minutes).arg(rest, 2, 10, QLatin1Char('0'));
    return tr("%1 с").arg(rest);
}

// Builds the whole window from the summary, from top to bottom. Most widgets are made without a
// parent: the layout, installed on the dialog, hands them to it as they are added, and they are
// deleted with it. The texts and the bar are filled in once here; afterwards the setters change
// only the buttons' state and the line about a saved report.
TLessonSummaryDialog::TLessonSummaryDialog(QWidget *owner, const TLessonSummary &summary)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("LessonSummary"));
    setWindowTitle(tr("Разбор урока"));
    auto *layout = new QVBoxLayout(this);

    auto *heading = new QLabel(HeadingText(summary));
    heading->setObjectName(QStringLiteral("SummaryHeading"));
    // The heading holds a file name: left to detect the format, the label could read angle
    // brackets in it as markup.
    heading->setTextFormat(Qt::PlainText);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);

    // The share as a number beside its bar; the bar tells a screen reader both.
    const std::optional<int> percent = SharePercent(summary);
    auto *shareRow = new QHBoxLayout;
    auto *shareText = new QLabel(
        percent
            ? tr("Правильно с первой попытки: %1 из %2 (%3 %)").arg(summary.FirstTry).arg(summary.Clicked).arg(*percent)
            : tr("Правильно с первой попытки: — (ни на один вопрос не ответили)"));
    shareText->setObjectName(QStringLiteral("FirstTryText"));
    shareText->setTextFormat(Qt::PlainText);
    auto *share = new QProgressBar;
    share->setObjectName(QStringLiteral("FirstTryShare"));
    share->setRange(0, 100);
    // With no question answered the bar stands at 0, just as for a share of 0 %; the text beside
    // it tells the two apart.
    share->setValue(percent.value_or(0));
    share->setFormat(percent ? QStringLiteral("%p %") : QStringLiteral("—"));
    // The number stands beside the bar: the bar itself draws none.
    share->setTextVisible(false);
    share->setAccessibleName(tr("Правильно с первой попытки"));
    // Taken from the label, so that the spoken text and the shown one cannot differ.
    share->setAccessibleDescription(shareText->text());
    share->setMinimumWidth(200);
    shareRow->addWidget(shareText);
    shareRow->addWidget(share, 1);
    layout->addLayout(shareRow);

    auto *time = new QLabel(tr("Время: %1").arg(durationText(summary.Seconds())));
    time->setObjectName(QStringLiteral("LessonTime"));
    time->setTextFormat(Qt::PlainText);
    layout->addWidget(time);

    auto *listCaption = new QLabel(summary.Missed.empty() ? tr("Ошибок не было.")
                                                          : tr("Вопросы с ошибками: %1").arg(summary.Missed.size()));
    listCaption->setObjectName(QStringLiteral("SummaryListCaption"));
    layout->addWidget(listCaption);

    // A view does not own its model; the dialog does, as its parent, and SaveReportClick() reads
    // the summary back from it later.
    m_model = new TLessonSummaryModel(summary, this);
    m_list = new QTableView;
    m_list->setObjectName(QStringLiteral("SummaryList"));
    m_list->setAccessibleName(tr("Вопросы с ошибками"));
    m_list->setModel(m_model);
    listCaption->setBuddy(m_list);
    // One line a row; a text too long for its column ends in "…" and shows whole in its tooltip.
    m_list->setWordWrap(false);
    m_list->setTextElideMode(Qt::ElideRight);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // One stop of the Tab key: the arrow keys move within the table.
    m_list->setTabKeyNavigation(false);
    m_list->verticalHeader()->hide();
    // The question takes the room the answers, as wide as they are up to a limit, leave.
    QHeaderView *header = m_list->horizontalHeader();
    header->setMaximumSectionSize(260);
    // The header has sections only once the view has its model, so the modes of single columns
    // must be set after setModel().
    header->setSectionResizeMode(TLessonSummaryModel::QuestionColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(TLessonSummaryModel::WrongPicksColumn, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(TLessonSummaryModel::RightAnswerColumn, QHeaderView::ResizeToContents);
    m_list->setMinimumSize(640, 200);
    layout->addWidget(m_list, 1);

    m_reportSaved = new QLabel;
    m_reportSaved->setObjectName(QStringLiteral("ReportSaved"));
    m_reportSaved->setTextFormat(Qt::PlainText);
    // Lets the path be selected with the mouse and copied.
    m_reportSaved->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_reportSaved->setWordWrap(true);
    // Takes no room until reportSaved() fills it and shows it.
    m_reportSaved->hide();
    layout->addWidget(m_reportSaved);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    // Buttons of ActionRole neither accept nor reject the dialog, so it stays open after a click
    // on them; Close is the one button here that ends it, by way of rejected.
    m_repeat = buttons->addButton(tr("Повторить ошибки"), QDialogButtonBox::ActionRole);
    m_repeat->setObjectName(QStringLiteral("RepeatMistakesButton"));
    m_saveMistakes = buttons->addButton(tr("Сохранить ошибки как урок…"), QDialogButtonBox::ActionRole);
    m_saveMistakes->setObjectName(QStringLiteral("SaveMistakesButton"));
    QPushButton *report = buttons->addButton(tr("Сохранить отчёт…"), QDialogButtonBox::ActionRole);
    report->setObjectName(QStringLiteral("SaveReportButton"));
    // Settled here once, since the missed questions do not change while the window is open. The
    // two buttons above start enabled whatever the summary holds, and are switched by
    // setRepeatEnabled() and setSaveMistakesEnabled().
    report->setEnabled(!summary.Missed.empty());
    buttons->button(QDialogButtonBox::Close)->setText(tr("Закрыть"));
    buttons->button(QDialogButtonBox::Close)->setObjectName(QStringLiteral("CloseButton"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_repeat, &QPushButton::clicked, this, &TLessonSummaryDialog::repeatMistakes);
    connect(m_saveMistakes, &QPushButton::clicked, this, &TLessonSummaryDialog::saveMistakes);
    connect(report, &QPushButton::clicked, this, &TLessonSummaryDialog::SaveReportClick);

    resize(820, 480);
}

void TLessonSummaryDialog::setRepeatEnabled(bool enabled)
{
    m_repeat->setEnabled(enabled);
}

void TLessonSummaryDialog::setSaveMistakesEnabled(bool enabled)
{
    m_saveMistakes->setEnabled(enabled);
}

// Shows where the report went. SaveReportClick() does not call this itself, so the line appears
// only when the code that handles saveReport reports back. A second report replaces the first
// path.
void TLessonSummaryDialog::reportSaved(const QString &path)
{
    m_reportSaved->setText(tr("Отчёт сохранён: %1").arg(QDir::toNativeSeparators(path)));
    m_reportSaved->show();
}

// Asks for a file name and passes it on by the saveReport signal; nothing is written here.
void TLessonSummaryDialog::SaveReportClick()
{
    QFileDialog dialog(this, tr("Сохранить отчёт"));
    dialog.setObjectName(QStringLiteral("SaveSummaryReportDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("CSV (*.csv)"));
    // Added when the name is typed without a suffix: "итоги" becomes "итоги.csv".
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    // Beside the lesson, under its name: "урок.qk" gives "урок-разбор.csv".
    const TLessonSummary &summary = m_model->summary();
    if (!summary.LessonPath.empty()) {
        const QFileInfo lesson(DecodePath(summary.LessonPath));
        // The absolute form gives a folder even for a relative path, taken from the current
        // directory.
        dialog.setDirectory(lesson.absolutePath());
        // completeBaseName() cuts off only the last suffix, so "урок.1.qk" gives
        // "урок.1-разбор.csv" and stays distinct from the report of "урок.2.qk".
        dialog.selectFile(lesson.completeBaseName() + tr("-разбор.csv"));
    } else {
        // With no lesson file there is no folder to propose: the file dialog opens where it would
        // by default.
        dialog.selectFile(tr("разбор.csv"));
    }
    // A cancelled choice leaves without a signal, and the check for an empty list guards
    // constFirst(), which needs at least one element.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    emit saveReport(dialog.selectedFiles().constFirst());
}

} // namespace quenlark
