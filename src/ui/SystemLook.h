// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProxyStyle>

#include <initializer_list>

class QColor;
class QMessageBox;
class QWidget;

namespace quenlark {

/// The contrast ratio of two colours for the eye, 1 (the same) to 21 (black on white), from
/// their relative luminance in sRGB.
double ContrastRatio(const QColor &one, const QColor &other);

/// The platform's style with a focus frame that can be seen: 2 px wide, in the highlight colour
/// when it stands out at least 3:1 from what lies around it, otherwise in black or white. It is
/// drawn where the platform draws its focus indication (inside a button, around a check box's
/// text, around an item, around a text or number field, on the frame of a scrolled text, which
/// is 2 px wide for it); buttons' sizes and colours are the platform's.
/// As the platform does, buttons, check boxes and items show it once the keyboard has moved
/// the focus; text and number fields whenever they have it.
class TFocusFrameStyle final : public QProxyStyle
{
    Q_OBJECT

public:
    /// The focus frame's width in pixels.
    static constexpr int kFrameWidth = 2;
    /// The least contrast of the frame against what lies around it.
    static constexpr double kLeastContrast = 3.0;

    /// Over the platform's own style.
    TFocusFrameStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
    void polish(QWidget *widget) override;
    void unpolish(QWidget *widget) override;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;

    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;

protected:
    /// Redraws a scrolled text field's frame when it gains or loses the focus.
    bool eventFilter(QObject *watched, QEvent *event) override;
};

/// The colour of a focus frame that stands out from the given colours.
QColor FocusFrameColour(const QPalette &palette, std::initializer_list<QColor> around);

/// Gives a standard control (a push button, a check box, a number or text field) the
/// platform's own colours in every state, whatever colours the window around it has, so
/// that it keeps its outline and a disabled control looks disabled.
void UseSystemPalette(QWidget *control);

/// Gives a message box the windows' font, and a width at which the window manager shows
/// the whole of its title.
void FitMessageBox(QMessageBox &box);

} // namespace quenlark
