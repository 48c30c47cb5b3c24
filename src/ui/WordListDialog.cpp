// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/WordListDialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <utility>

namespace quenlark {

// Lets the user choose how a word list becomes questions and shows the first resulting question
// live. The constructor builds the widgets, applies the given options, and only then connects the
// change signals and draws the first preview. From then on each change of direction or answer
// count runs ShowPreview, which reads the widgets through Options() and passes the result to the
// caller's callback. The dialog keeps no separate copy of the choice and saves nothing itself;
// Options() reports the current state of the widgets.
TWordListDialog::TWordListDialog(QWidget *parent, const QString &fileName, const TWordListOptions &options,
                                 TPreview preview)
    : QDialog(parent)
    , m_preview(std::move(preview))
{
    setObjectName(QStringLiteral("WordListDialog"));
    setWindowTitle(tr("Список слов"));
    auto *layout = new QVBoxLayout(this);
    //: %1 is the word list's file name.
    auto *intro = new QLabel(tr("Из списка «%1» получатся вопросы с выбором ответа. "
                                "Неправильные ответы берутся из других слов списка, "
                                "самые похожие на правильный.")
                                 .arg(fileName),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto *directions = new QGroupBox(tr("Что спрашивать"), this);
    directions->setObjectName(QStringLiteral("WordListDirection"));
    auto *directionLayout = new QVBoxLayout(directions);
    m_forward = new QRadioButton(tr("&Слово, ответ — перевод"), directions);
    m_forward->setObjectName(QStringLiteral("WordListForward"));
    m_backward = new QRadioButton(tr("&Перевод, ответ — слово"), directions);
    m_backward->setObjectName(QStringLiteral("WordListBackward"));
    m_both = new QRadioButton(tr("&В обе стороны"), directions);
    m_both->setObjectName(QStringLiteral("WordListBoth"));
    // Gives the three buttons one shared toggle signal and keeps exactly one of them checked once
    // a choice is set.
    auto *group = new QButtonGroup(this);
    for (QRadioButton *button : {m_forward, m_backward, m_both}) {
        group->addButton(button);
        directionLayout->addWidget(button);
    }
    layout->addWidget(directions);

    auto *form = new QFormLayout;
    m_answers = new QSpinBox(this);
    m_answers->setObjectName(QStringLiteral("WordListAnswers"));
    // Set before the value below, because a spin box clamps to its current range: a count outside
    // these limits is moved to the nearer one.
    m_answers->setRange(kMinWordAnswers, kMaxWordAnswers);
    // The "&" in the row's text makes the label a buddy of the spin box, so its shortcut key moves
    // the focus there.
    form->addRow(tr("&Ответов в вопросе:"), m_answers);
    layout->addLayout(form);

    auto *first = new QGroupBox(tr("Первый вопрос"), this);
    first->setObjectName(QStringLiteral("WordListPreview"));
    auto *previewLayout = new QVBoxLayout(first);
    m_question = new QLabel(first);
    m_question->setObjectName(QStringLiteral("WordListPreviewQuestion"));
    m_question->setWordWrap(true);
    // Words come from the user's list; plain text shows something like "<b>" literally instead of
    // reading it as markup.
    m_question->setTextFormat(Qt::PlainText);
    QFont bold = m_question->font();
    bold.setBold(true);
    m_question->setFont(bold);
    m_choices = new QLabel(first);
    m_choices->setObjectName(QStringLiteral("WordListPreviewAnswers"));
    m_choices->setTextFormat(Qt::PlainText);
    m_choices->setWordWrap(true);
    previewLayout->addWidget(m_question);
    previewLayout->addWidget(m_choices);
    // The stretch of 1 gives the preview the spare height when the dialog grows.
    layout->addWidget(first, 1);

    auto *note = new QLabel(tr("Выбор запомнится для следующих списков слов."), this);
    layout->addWidget(note);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("Ок"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("WordListOk"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("Отмена"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("WordListCancel"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    (options.Direction == TWordDirection::Backward ? m_backward
     : options.Direction == TWordDirection::Both   ? m_both
                                                   : m_forward)
        ->setChecked(true);
    m_answers->setValue(options.Answers);
    // Switching direction toggles two buttons, one off and one on. Reacting only to the one turned
    // on gives a single preview per change.
    connect(group, &QButtonGroup::buttonToggled, this, [this](QAbstractButton *, bool on) {
        if (on)
            ShowPreview();
    });
    connect(m_answers, &QSpinBox::valueChanged, this, &TWordListDialog::ShowPreview);
    // Needed because the initial values were set before the signals were connected.
    ShowPreview();
    setMinimumWidth(420);
}

// Forward is the fallback when neither of the other two buttons is checked.
TWordListOptions TWordListDialog::Options() const
{
    TWordListOptions options;
    options.Direction = m_backward->isChecked() ? TWordDirection::Backward
                        : m_both->isChecked()   ? TWordDirection::Both
                                                : TWordDirection::Forward;
    options.Answers = m_answers->value();
    return options;
}

void TWordListDialog::ShowPreview()
{
    // Runs on every change in the window's thread, so a slow callback stalls the dialog. It must
    // not be empty, since calling an empty std::function throws.
    const std::optional<TWordQuestion> first = m_preview(Options());
    if (!first) {
        m_question->setText(tr("В списке нет ни одного слова с переводом."));
        // Removes the answers of an earlier preview, which would otherwise stay under the message.
        m_choices->clear();
        return;
    }
    m_question->setText(QString::fromStdString(first->Question));
    // The other answers get a blank as wide as the mark in the label's font, so that the numbers
    // line up.
    const QString check = QString::fromUtf8("✓");
    const QFontMetrics metrics(m_choices->font());
    QString blank;
    // Fills greedily from the widest space to the narrowest without exceeding the mark. With a
    // mark of 13 pixels and spaces of 7, 3 and 1, it takes one of 7 and two of 3, reaching 13 with
    // no hair space.
    for (const QChar space : {QChar(0x2007), QChar(0x2009), QChar(0x200A)}) {
        // The second condition ends the loop for a space that adds no width in this font; without
        // it the loop would never finish.
        for (int width = metrics.horizontalAdvance(blank + space);
             width <= metrics.horizontalAdvance(check) && width > metrics.horizontalAdvance(blank);
             width = metrics.horizontalAdvance(blank + space))
            blank += space;
    }
    QStringList lines;
    for (std::size_t k = 0; k < first->Answers.size(); ++k) {
        const QString mark = k == first->Right ? check : blank;
        // The answer is inserted last, so a "%1" within it is not taken for a placeholder. With
        // Right = 1, the second answer "dog" gives "✓ 2. dog".
        lines << QStringLiteral("%1 %2. %3").arg(mark).arg(k + 1).arg(QString::fromStdString(first->Answers[k]));
    }
    // A lone answer is still listed, followed by this notice; "Ok" stays enabled, as only the
    // first question is judged here.
    if (first->Answers.size() < 2)
        lines << tr("(в списке нет других ответов, вопрос не войдёт в урок)");
    m_choices->setText(lines.join(u'\n'));
}

} // namespace quenlark
