// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Banner.h"

#include "ui/Fonts.h"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace quenlark {

namespace {

constexpr int kWidth = 369;
constexpr int kHeight = 57;

/// A fixed 256-colour table of ramps: deep blue to teal (the background), teal to white
/// (the name), teal to the yellow of the score captions (the subtitle), and greys. The
/// picture thus never depends on a colour search.
QList<QRgb> BannerColours()
{
    QList<QRgb> colours;
    colours.reserve(256);
    const auto ramp = [&colours](const QColor &a, const QColor &b, int steps) {
        for (int step = 0; step < steps; ++step) {
            const auto mix = [&](int from, int to) { return from + (to - from) * step / (steps - 1); };
            colours << qRgb(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
        }
    };
    const QColor deep(0x00, 0x20, 0x50);
    const QColor teal(0x20, 0x90, 0x90);
    ramp(deep, teal, 96);
    ramp(teal, Qt::white, 80);
    ramp(teal, QColor(0xC4, 0xCB, 0x34), 32);
    ramp(Qt::black, QColor(0xBC, 0xBC, 0xBC), 48);
    return colours;
}

} // namespace

QImage MakeBanner()
{
    QImage canvas(kWidth, kHeight, QImage::Format_RGB32);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);

        QLinearGradient sky(0, 0, kWidth, kHeight);
        sky.setColorAt(0.0, QColor(0x00, 0x20, 0x50));
        sky.setColorAt(0.6, QColor(0x10, 0x60, 0x80));
        sky.setColorAt(1.0, QColor(0x20, 0x90, 0x90));
        painter.fillRect(canvas.rect(), sky);

        // Thin waves along the bottom edge; the window cuts off the last rows.
        painter.setPen(QPen(QColor(0x60, 0xB8, 0xB8), 1.2));
        for (int wave = 0; wave < 2; ++wave) {
            QPainterPath path;
            const double base = 50 + wave * 5;
            path.moveTo(0, base);
            for (int x = 0; x <= kWidth; x += 41)
                path.quadTo(x + 20, base - 5, x + 41, base);
            painter.drawPath(path);
        }

        // The name as a filled outline, so it keeps its weight in 256 colours.
        QPainterPath name;
        name.addText(14, 33, Tahoma(32, true), QStringLiteral("Quenlark"));
        painter.fillPath(name.translated(2, 2), QColor(0x00, 0x10, 0x30));
        painter.fillPath(name, Qt::white);
        painter.strokePath(name, QPen(Qt::white, 0.6));

        painter.setFont(Tahoma(11, true));
        painter.setPen(QColor(0xC4, 0xCB, 0x34));
        painter.drawText(QRect(18, 34, 330, 14), Qt::AlignLeft | Qt::AlignVCenter,
                         //: Under the program's name in the banner of the "About" window; at most about 330 pixels
                         //: wide in bold Tahoma of 11 pixels.
                         QCoreApplication::translate("Banner", "тренажёр языковых тестов"));
    }
    // A fixed colour table and no dithering: the same drawing gives the same bytes.
    return canvas.convertToFormat(QImage::Format_Indexed8, BannerColours(), Qt::ThresholdDither);
}

} // namespace quenlark
