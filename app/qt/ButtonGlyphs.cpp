/*
 * Draws a tick on a transparent square at 16, 32 and 48 pixels and puts all three in one icon, so
 * Qt can choose the closest size for each button.
 */
#include "app/qt/ButtonGlyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace velmora::app::qt {

namespace {

QPixmap checkMark(int side) {
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The path is laid out on a 16 by 16 grid; for side 32 the scale is 2.0.
    painter.scale(side / 16.0, side / 16.0);
    QPainterPath tick;
    tick.moveTo(2.5, 8.5);
    tick.lineTo(6.0, 12.0);
    tick.lineTo(13.5, 3.5);
    painter.setPen(QPen(QColor(0x00, 0x80, 0x00), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(tick);
    return pixmap;
}

} // namespace

QIcon checkMarkIcon() {
    QIcon icon;
    for (int side : {16, 32, 48}) {
        icon.addPixmap(checkMark(side));
    }
    return icon;
}

} // namespace velmora::app::qt
