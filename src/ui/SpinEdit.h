// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSpinBox>

namespace quenlark {

/// The number field of the parameters dialog: 0 to 20000 in steps of 1.
///
/// Keys that type anything but digits, "+", "-", the decimal separator or a control
/// character beep and are ignored; Enter too. The text may hold a number out of range or no
/// number at all while the field has the focus: value() is then the number brought into the
/// range, 0 for no number; when the focus leaves, a number out of range is replaced by the
/// nearest end of the range, and any other text stays as typed.
class TSpinEdit final : public QSpinBox
{
    Q_OBJECT

public:
    static constexpr int kMinimum = 0;
    static constexpr int kMaximum = 20000;

    TSpinEdit(QWidget *parent, const QString &name);

    /// The text as a whole decimal number, without a range check; 0 when it is none.
    int textValue() const;

    /// The whole decimal number that text holds (leading spaces and a sign allowed), or 0;
    /// numbers beyond the 32-bit range give its nearest end.
    static int ReadNumber(const QString &text);

protected:
    QValidator::State validate(QString &input, int &pos) const override;
    int valueFromText(const QString &text) const override;
    QString textFromValue(int value) const override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    /// Whether the user has edited the text since the field was made.
    bool m_edited = false;
};

} // namespace quenlark
