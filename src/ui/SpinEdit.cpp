// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/SpinEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

namespace quenlark {

namespace {

/// The whole decimal number that text holds: leading spaces, an optional sign, digits.
/// A number beyond the 32-bit range is still a number, out of range like any other.
std::optional<int> WholeNumber(const QString &text)
{
    constexpr std::int64_t kLimit = std::numeric_limits<std::int32_t>::max();
    qsizetype at = 0;
    while (at < text.size() && text.at(at) == QLatin1Char(' '))
        ++at;
    bool negative = false;
    if (at < text.size() && (text.at(at) == QLatin1Char('+') || text.at(at) == QLatin1Char('-'))) {
        negative = text.at(at) == QLatin1Char('-');
        ++at;
    }
    if (at == text.size())
        return std::nullopt;
    std::int64_t magnitude = 0;
    for (; at < text.size(); ++at) {
        const char16_t c = text.at(at).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        magnitude = std::min(magnitude * 10 + (c - u'0'), kLimit);
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

bool IsAllowedCharacter(QChar c)
{
    const char16_t code = c.unicode();
    if (code >= u'0' && code <= u'9')
        return true;
    if (code == u'+' || code == u'-')
        return true;
    if (QLocale::system().decimalPoint() == QString(c))
        return true;
    // Control characters such as Backspace; Qt types DEL for the Delete key.
    return code < 0x20 || code == 0x7F;
}

} // namespace

TSpinEdit::TSpinEdit(QWidget *parent, const QString &name)
    : QSpinBox(parent)
{
    setObjectName(name);
    setRange(kMinimum, kMaximum);
    setSingleStep(1);
    setAccelerated(false);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { m_edited = true; });
}

int TSpinEdit::ReadNumber(const QString &text)
{
    return WholeNumber(text).value_or(0);
}

int TSpinEdit::textValue() const
{
    return ReadNumber(lineEdit()->text());
}

QValidator::State TSpinEdit::validate(QString &, int &) const
{
    // Typing is checked key by key; any text may stand in the field.
    return QValidator::Acceptable;
}

int TSpinEdit::valueFromText(const QString &text) const
{
    return ReadNumber(text);
}

QString TSpinEdit::textFromValue(int value) const
{
    // A typed text that already reads as the value stays as typed ("+7", "007", "-" for 0).
    if (m_edited && ReadNumber(lineEdit()->text()) == value)
        return lineEdit()->text();
    return QString::number(value);
}

void TSpinEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Enter || event->key() == Qt::Key_Return) {
        QApplication::beep();
        event->accept();
        return;
    }
    // Ctrl with a key types a control character (Ctrl+A, Ctrl+C, Ctrl+V, ...).
    const bool control =
        event->modifiers().testFlag(Qt::ControlModifier) && !event->modifiers().testFlag(Qt::AltModifier);
    const QString typed = control ? QString() : event->text();
    for (const QChar c : typed) {
        if (!IsAllowedCharacter(c)) {
            QApplication::beep();
            event->accept();
            return;
        }
    }
    QSpinBox::keyPressEvent(event);
}

} // namespace quenlark
