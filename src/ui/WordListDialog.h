// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/WordList.h"
#include "formats/WrongAnswers.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QRadioButton;
class QSpinBox;

namespace quenlark {

/// Asks how a word list becomes questions: which side is asked and how many answers a question
/// shows, with the first question as it will be.
class TWordListDialog final : public QDialog
{
    Q_OBJECT

public:
    /// The first question that options make of the list; nothing when the list has none.
    using TPreview = std::function<std::optional<TWordQuestion>(const TWordListOptions &)>;

    TWordListDialog(QWidget *parent, const QString &fileName, const TWordListOptions &options, TPreview preview);

    /// What the dialog shows chosen.
    TWordListOptions Options() const;

private:
    void ShowPreview();

    TPreview m_preview;
    QRadioButton *m_forward;
    QRadioButton *m_backward;
    QRadioButton *m_both;
    QSpinBox *m_answers;
    QLabel *m_question;
    QLabel *m_choices;
};

} // namespace quenlark
