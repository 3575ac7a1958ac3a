/*
 * Paints the window icon with QPainter into a transparent RGBA image: a blue rounded tile, a
 * tilted card behind it and a clock face with two hands and a center dot on top, drawn in that
 * order so each layer covers the last.
 */
#include "window_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace vurnal::window {

QImage draw_window_icon() {
    QImage image(window_icon_width, window_icon_height, QImage::Format_RGBA8888);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // An inset of 40 on each side and 32 top and bottom makes the tile 1061 x 1061 in the 1141 x
    // 1125 image.
    const QRectF tile(40, 32, window_icon_width - 80, window_icon_height - 64);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x00, 0x5F, 0xB8));
    p.drawRoundedRect(tile, 180, 180);

    // The card, tilted behind the clock.
    p.save();
    // The card rotates about its own center, 150 right and 190 below the tile's; save and restore
    // keep the rotation off the clock.
    p.translate(tile.center() + QPointF(150, 190));
    p.rotate(-12);
    p.setBrush(QColor(0xF0, 0xEC, 0xD9));
    p.drawRoundedRect(QRectF(-300, -190, 600, 380), 40, 40);
    p.setBrush(QColor(0x4C, 0xAF, 0x50));
    p.drawRoundedRect(QRectF(100, 20, 140, 100), 16, 16);
    p.restore();

    // The clock face with its hands at ten past eight.
    const QPointF c = tile.center() + QPointF(-120, -110);
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(0x1E, 0x1E, 0x1E), 36));
    // The 36-wide pen is centered on the outline, so the ring reaches 318 from c.
    p.drawEllipse(c, 300, 300);
    p.setPen(QPen(QColor(0x1E, 0x1E, 0x1E), 44, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c, c + QPointF(-150, 90));
    p.drawLine(c, c + QPointF(110, -200));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0x57, 0x22));
    p.drawEllipse(c, 34, 34);
    p.end();
    return image;
}

}  // namespace vurnal::window
