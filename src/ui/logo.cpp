#include "ui/logo.h"

#include <QPaintEngine>
#include <QPainter>

namespace ui {

void DrawLogo(QPainter& p, int size) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // Everything below is drawn on a 100 x 100 square.
  p.scale(size / 100.0, size / 100.0);

  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x1f, 0x7a, 0x8c));
  p.drawRoundedRect(QRectF(2, 2, 96, 96), 18, 18);

  // The cross, pale, behind the syringe.
  p.setBrush(QColor(255, 255, 255, 90));
  p.drawRect(QRectF(40, 16, 20, 68));
  p.drawRect(QRectF(16, 40, 68, 20));

  // The syringe, along the diagonal from bottom left to top right.
  p.translate(50, 50);
  p.rotate(-45);
  p.setBrush(Qt::white);
  p.drawRect(QRectF(-26, -9, 44, 18));  // barrel
  p.setBrush(QColor(0xd6, 0x45, 0x45));
  p.drawRect(QRectF(-4, -6, 20, 12));  // the dose inside
  p.setBrush(Qt::white);
  p.drawRect(QRectF(-34, -3, 8, 6));      // plunger rod
  p.drawRect(QRectF(-38, -11, 4, 22));    // plunger head
  p.drawRect(QRectF(18, -5, 6, 10));      // hub
  p.drawRect(QRectF(24, -1.2, 18, 2.4));  // needle
  p.setPen(QPen(QColor(0x1f, 0x7a, 0x8c), 1.6));
  for (int x = -20; x <= 10; x += 6)  // the scale on the barrel
    p.drawLine(QPointF(x, -9), QPointF(x, -4));
  p.restore();
}

QPixmap Logo(int size, qreal ratio) {
  const int pixels = qRound(size * ratio);
  QPixmap picture(pixels, pixels);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  DrawLogo(p, pixels);
  p.end();
  picture.setDevicePixelRatio(ratio);
  return picture;
}

LogoView::LogoView(int size, QWidget* parent) : QWidget(parent), size_(size) {
  setFixedSize(size, size);
}

void LogoView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The ratio of what is painted on: the screen's backing store, or a
  // picture the widget is grabbed into.
  QPaintDevice* target = painter.paintEngine()->paintDevice();
  painter.drawPixmap(0, 0, Logo(size_, target->devicePixelRatioF()));
}

}  // namespace ui
