#include "ui/icons.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

namespace vux::ui {

namespace {
// The reset utility's icon: a power symbol, drawn so that no image file is needed.
QIcon PowerIcon() {
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(180, 30, 30), 7, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(10, 12, 44, 44), 120 * 16, 300 * 16);
    p.drawLine(QPointF(32, 6), QPointF(32, 30));
    return QIcon(pixmap);
}
}  // namespace

QIcon IconFor(const std::string& name) {
    if (name == "zorvik") return PowerIcon();
    if (name.empty()) return {};
    return qApp->style()->standardIcon(QStyle::SP_ComputerIcon);
}

}  // namespace vux::ui
