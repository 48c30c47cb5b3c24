// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/SystemLook.h"

#include "ui/Fonts.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QMessageBox>
#include <QPainter>
#include <QPalette>
#include <QStyleOption>

#include <algorithm>
#include <cmath>

namespace quenlark {

namespace {

/// What a window manager puts in a title bar besides the title: the window icon and the
/// minimise, maximise and close buttons, with the frame's margins.
constexpr int kTitleBarExtras = 128;

double Luminance(const QColor &colour)
{
    const auto channel = [](double value) {
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

/// The colour a control stands on: that of the nearest of it and its parents that paints its
/// background, or of its window.
QColor Behind(const QWidget *widget)
{
    for (const QWidget *under = widget; under != nullptr; under = under->parentWidget()) {
        if (under->autoFillBackground() || under->isWindow())
            return under->palette().color(under->backgroundRole());
    }
    return QApplication::palette().color(QPalette::Window);
}

/// A frame of the focus frame's width along the inside of rect.
void DrawFrame(QPainter *painter, const QRect &rect, const QColor &colour)
{
    constexpr int width = TFocusFrameStyle::kFrameWidth;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->fillRect(QRect(rect.left(), rect.top(), rect.width(), width), colour);
    painter->fillRect(QRect(rect.left(), rect.bottom() - width + 1, rect.width(), width), colour);
    painter->fillRect(QRect(rect.left(), rect.top(), width, rect.height()), colour);
    painter->fillRect(QRect(rect.right() - width + 1, rect.top(), width, rect.height()), colour);
    painter->restore();
}

/// Draws the frame around a text or number field, standing out from the field and what is
/// around it.
void DrawFieldFrame(const QStyleOption *option, QPainter *painter, const QWidget *widget)
{
    if (!(option->state & QStyle::State_HasFocus) || !(option->state & QStyle::State_Enabled))
        return;
    const QColor around = widget != nullptr && widget->parentWidget() != nullptr
                              ? Behind(widget->parentWidget())
                              : option->palette.color(QPalette::Window);
    DrawFrame(painter, option->rect,
              FocusFrameColour(option->palette, {option->palette.color(QPalette::Base), around}));
}

/// A scrolled text field that shows the focus frame: one that takes the focus by Tab and has a
/// frame to draw it on.
const QAbstractScrollArea *FramedTextField(const QObject *object)
{
    const auto *area = qobject_cast<const QAbstractScrollArea *>(object);
    if (area == nullptr || !(area->focusPolicy() & Qt::TabFocus) || area->frameShape() == QFrame::NoFrame)
        return nullptr;
    return area;
}

} // namespace

double ContrastRatio(const QColor &one, const QColor &other)
{
    const double a = Luminance(one);
    const double b = Luminance(other);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor FocusFrameColour(const QPalette &palette, std::initializer_list<QColor> around)
{
    const auto standsOut = [&](const QColor &colour) {
        return std::all_of(around.begin(), around.end(), [&](const QColor &near) {
            return ContrastRatio(colour, near) >= TFocusFrameStyle::kLeastContrast;
        });
    };
    const QColor highlight = palette.color(QPalette::Highlight);
    for (const QColor &colour : {highlight, highlight.darker(150), QColor(Qt::black), QColor(Qt::white)}) {
        if (standsOut(colour))
            return colour;
    }
    // Between two colours far apart none may do: the one that stands out from the nearer best.
    const auto least = [&](const QColor &colour) {
        double result = 21;
        for (const QColor &near : around)
            result = std::min(result, ContrastRatio(colour, near));
        return result;
    };
    return least(Qt::black) >= least(Qt::white) ? QColor(Qt::black) : QColor(Qt::white);
}

TFocusFrameStyle::TFocusFrameStyle() = default;

void TFocusFrameStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                     const QWidget *widget) const
{
    if (element == PE_FrameFocusRect) {
        if (!(option->state & State_KeyboardFocusChange))
            return;
        const auto *focus = qstyleoption_cast<const QStyleOptionFocusRect *>(option);
        QColor colour;
        if (focus != nullptr && focus->backgroundColor.isValid()) {
            colour = FocusFrameColour(option->palette, {focus->backgroundColor});
        } else if (qobject_cast<const QAbstractButton *>(widget) != nullptr && !widget->inherits("QCheckBox")
                   && !widget->inherits("QRadioButton")) {
            // Inside a button's face, which styles shade from a little lighter to a little darker.
            const QColor face = option->palette.color(QPalette::Button);
            colour = FocusFrameColour(option->palette, {face.lighter(110), face.darker(115)});
        } else {
            colour = FocusFrameColour(option->palette,
                                      {widget != nullptr ? Behind(widget) : option->palette.color(QPalette::Window)});
        }
        DrawFrame(painter, option->rect, colour);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if (element == PE_FrameLineEdit)
        DrawFieldFrame(option, painter, widget);
}

void TFocusFrameStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                   const QWidget *widget) const
{
    QProxyStyle::drawControl(element, option, painter, widget);
    // A scrolled text field (the help, About, the editor's question) shows it on its frame,
    // which is as wide as the focus frame.
    if (element == CE_ShapedFrame && FramedTextField(widget) != nullptr && widget->hasFocus())
        DrawFieldFrame(option, painter, widget);
    // Not every platform style marks a focused button with its focus frame: the frame is drawn
    // where the style would draw it.
    if (element == CE_PushButton && (option->state & State_HasFocus)) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(*option);
        focus.rect = subElementRect(SE_PushButtonFocusRect, option, widget);
        drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
    }
}

int TFocusFrameStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    const int platform = QProxyStyle::pixelMetric(metric, option, widget);
    // Room for the whole focus frame around a scrolled text.
    if (metric == PM_DefaultFrameWidth && FramedTextField(widget) != nullptr)
        return std::max(platform, kFrameWidth);
    return platform;
}

void TFocusFrameStyle::polish(QWidget *widget)
{
    QProxyStyle::polish(widget);
    if (FramedTextField(widget) != nullptr)
        widget->installEventFilter(this);
}

void TFocusFrameStyle::unpolish(QWidget *widget)
{
    if (FramedTextField(widget) != nullptr)
        widget->removeEventFilter(this);
    QProxyStyle::unpolish(widget);
}

bool TFocusFrameStyle::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        static_cast<QWidget *>(watched)->update();
    return QProxyStyle::eventFilter(watched, event);
}

void TFocusFrameStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                          const QWidget *widget) const
{
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    if (control == CC_SpinBox)
        DrawFieldFrame(option, painter, widget);
}

void UseSystemPalette(QWidget *control)
{
    // Every colour is set explicitly, so none of them is inherited from the window.
    const QPalette system = QApplication::palette(control);
    QPalette colours = system;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto colourRole = static_cast<QPalette::ColorRole>(role);
            colours.setBrush(group, colourRole, system.brush(group, colourRole));
        }
    }
    // A disabled button of the platform differs from an enabled one by little more than its
    // caption's colour, and the answer buttons have no caption: the face of a disabled
    // control takes the platform's half-light shade, so that it looks out of use.
    colours.setBrush(QPalette::Disabled, QPalette::Button, system.brush(QPalette::Disabled, QPalette::Midlight));
    control->setPalette(colours);
}

void FitMessageBox(QMessageBox &box)
{
    box.setFont(Tahoma(11));
    // Title bars use the desktop's bold font, which is wider than the box's own. A box only
    // grows with its layout, so an empty row of the title's width widens it.
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    const int wanted = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + kTitleBarExtras;
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (grid == nullptr)
        return;
    grid->addItem(new QSpacerItem(std::max(wanted, 0), 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(),
                  0, 1, grid->columnCount());
}

} // namespace quenlark
