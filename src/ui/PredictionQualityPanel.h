// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/PredictionQuality.h"

#include <QGroupBox>

#include <optional>

namespace quenlark {

class TStatisticsDialog;

/// The statistics window's group PredictionQuality: how well the schedule predicts the learner,
/// with the defaults and with the parameters fitted to them, and what they truly recall at review
/// against what they asked for. Without figures yet (the fitter's first run has not ended) it
/// says they are being computed.
class TPredictionQualityPanel final : public QGroupBox
{
    Q_OBJECT

public:
    explicit TPredictionQualityPanel(const std::optional<TPredictionQuality> &quality, QWidget *parent = nullptr);

    /// Adds a panel to the statistics window, above its buttons.
    static void AddTo(TStatisticsDialog &dialog, const std::optional<TPredictionQuality> &quality);
};

} // namespace quenlark
