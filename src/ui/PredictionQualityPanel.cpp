// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/PredictionQualityPanel.h"

#include "ui/StatisticsDialog.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QDialog>
#include <QFormLayout>
#include <QLabel>

namespace quenlark {

namespace {

// Turns one optional set of prediction figures into rows of read-only text inside a group box. The
// constructor does all the work: it picks one of three states (no figures yet, figures without a
// fit, figures with a fit) and adds each row through Line, with Percent and Figures making the
// numbers. Nothing is kept or updated afterwards, so newer figures need a new panel. AddTo builds
// such a panel and hands it to the statistics window.
QString Percent(double share)
{
    return QString::number(share * 100, 'f', 1) + QStringLiteral(" %");
}

QString Figures(const TPredictionMetrics &metrics)
{
    // Both texts go in with one arg call, in a single pass, so neither can be taken for a marker
    // of the other.
    return TPredictionQualityPanel::tr("логарифмическая потеря %1, RMSE (по группам) %2")
        .arg(QString::number(metrics.LogLoss, 'f', 4), QString::number(metrics.RmseBins, 'f', 4));
}

QLabel *Line(QFormLayout &form, const QString &caption, const QString &text, const char *name)
{
    // Made without a parent: addRow gives it to the widget that holds the form, which then owns
    // it. The form must therefore already be set on the panel.
    auto *label = new QLabel(text);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form.addRow(caption, label);
    return label;
}

} // namespace

TPredictionQualityPanel::TPredictionQualityPanel(const std::optional<TPredictionQuality> &quality, QWidget *parent)
    : QGroupBox(tr("Точность предсказаний"), parent)
{
    setObjectName(QStringLiteral("PredictionQuality"));
    auto *form = new QFormLayout(this);
    if (!quality) {
        Line(*form, QString(), tr("Считается…"), "PredictionPending");
        return;
    }
    // Without a fit the defaults stand alone, and zero predictions show a text instead of figures
    // that would rest on nothing.
    if (!quality->Fit) {
        Line(*form, tr("Стандартные параметры:"),
             quality->Defaults.Predictions > 0 ? Figures(quality->Defaults) : tr("пока нет повторений"),
             "PredictionDefaults");
        // A positive NeededForFit is shown as the reviews still missing; at zero the row says that
        // the fit is being made.
        Line(*form, tr("Свои параметры:"),
             quality->NeededForFit > 0 ? tr("будут подобраны по вашей истории, когда в ней будет ещё %1 повторений "
                                            "(сейчас %2 из %3)")
                                             .arg(quality->NeededForFit)
                                             .arg(quality->Reviews)
                                             .arg(kMinFitReviews)
                                       : tr("подбираются"),
             "PredictionFitted");
    } else {
        const TFittedParameters &fit = *quality->Fit;
        // The same ending goes on both rows below, so that the defaults and the fit are read as
        // compared on the same answers.
        const QString heldOut = tr(" (на последних %1 ответах, которых подбор не видел)").arg(fit.HeldOut.Predictions);
        Line(*form, tr("Стандартные параметры:"), Figures(quality->Defaults) + heldOut, "PredictionDefaults");
        // The values are filled in by position and must follow the field order of
        // TPredictionMetrics.
        Line(*form, tr("Свои параметры:"),
             Figures({fit.HeldOut.Predictions, fit.HeldOut.LogLoss, fit.HeldOut.RmseBins}) + heldOut,
             "PredictionFitted");
        Line(*form, tr("Подобраны:"),
             tr("%1, по %2 повторениям")
                 .arg(QDateTime::fromSecsSinceEpoch(fit.FittedAt).toLocalTime().toString(QStringLiteral("dd.MM.yyyy")))
                 .arg(fit.Reviews),
             "PredictionFittedAt");
    }
    // Shown with and without a fit. The share is given only when there are due reviews to measure
    // it on; otherwise the row names just the desired one.
    Line(*form, tr("Вспоминается при повторении:"),
         quality->DueReviews > 0
             ? tr("%1 при желаемых %2 (с поправкой на угаданные ответы, %3 повторений в срок)")
                   .arg(Percent(quality->TrueRetention), Percent(quality->DesiredRetention))
                   .arg(quality->DueReviews)
             : tr("пока нет повторений в срок (желаемая доля %1)").arg(Percent(quality->DesiredRetention)),
         "PredictionRetention");
}

void TPredictionQualityPanel::AddTo(TStatisticsDialog &dialog, const std::optional<TPredictionQuality> &quality)
{
    // It takes no focus: a screen reader reads it with the window.
    dialog.AddSection(new TPredictionQualityPanel(quality), nullptr);
}

} // namespace quenlark
