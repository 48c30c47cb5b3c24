// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Unit4.h"

#include "content/PreviousAnswer.h"
#include "content/QuestionTable.h"
#include "ui/AutoLabel.h"
#include "ui/CaptionLabel.h"
#include "ui/Fonts.h"
#include "ui/ShapeBar.h"
#include "ui/TextCodec.h"

#include <QPushButton>

#include <algorithm>

namespace quenlark {

namespace {

// Shows one question record with its five answers in a modal dialog. PresentPreviousAnswer first
// turns the record into display texts and the number of the marked slot; the constructor then
// decodes these texts and places them in labels. The question may grow downwards, while the bars,
// the answers and the button stay at fixed heights.
const QColor kBackground(0x40, 0x80, 0x80);
constexpr int kClientWidth = 668;
/// The question area's height for one line; it grows with the wrapped lines.
constexpr int kQuestionLineHeight = 16;
// One top edge per answer label, by the same index as m_answerLabels: a sixth label would need a
// sixth entry.
constexpr std::array<int, 5> kAnswerTops = {142, 164, 185, 207, 228};

} // namespace

TForm4::TForm4(QWidget *owner, const TQuestionRecord &record, TextEncoding encoding)
    : TModalDialog(owner, QStringLiteral("Form4"), tr("Предыдущий ответ "), QSize(kClientWidth, 283), kBackground,
                   Tahoma(11))
{
    const TPreviousAnswer shown = PresentPreviousAnswer(record);

    // The question first, so that the answer labels lie over a question that runs into them.
    KLabel21 = new TCaptionLabel(this);
    KLabel21->setObjectName(QStringLiteral("KLabel21"));
    KLabel21->setFont(Tahoma(13, true));
    QPalette colours = KLabel21->palette();
    colours.setColor(QPalette::WindowText, Qt::white);
    KLabel21->setPalette(colours);
    KLabel21->setGeometry(0, 0, kClientWidth, kQuestionLineHeight);
    KLabel21->setText(DecodeLessonText(shown.QuestionText, encoding));
    KLabel21->resize(kClientWidth, std::max(kQuestionLineHeight, KLabel21->textHeight()));

    Shape1 = new TShapeBar(this, QStringLiteral("Shape1"), QRect(10, 134, 655, 3));

    for (std::size_t k = 0; k < m_answerLabels.size(); ++k) {
        QFont font = Tahoma(11, true);
        font.setUnderline(static_cast<int>(k) + 1 == shown.MarkedSlot);
        const QString answer = DecodeLessonText(shown.Answers[k], encoding);
        m_answerLabels[k] = new TAutoLabel(this, QStringLiteral("Label%1").arg(k + 1), QPoint(12, kAnswerTops[k]), 13,
                                           font, Qt::white, kBackground, answer);
        // The underline is not heard: a screen reader is told which answer was right in words.
        if (static_cast<int>(k) + 1 == shown.MarkedSlot)
            m_answerLabels[k]->setAccessibleName(tr("Правильный ответ: %1").arg(answer));
    }

    Shape2 = new TShapeBar(this, QStringLiteral("Shape2"), QRect(6, 246, 655, 3));
    Button1 = AddOkButton(QStringLiteral("Ok"), QRect(298, 256, 75, 25), Tahoma(11));
    Button1->setFocus();
}

} // namespace quenlark
