#include "ui/app_icon.h"

#include <QPainter>
#include <QPixmap>

namespace korvane {

QImage AppIconImage() {
  QImage image(32, 32, QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter painter(&image);
  painter.fillRect(2, 2, 28, 28, QColor(192, 192, 192));
  painter.fillRect(6, 7, 11, 11, Qt::black);
  painter.fillRect(19, 21, 5, 5, Qt::black);
  return image;
}

QIcon AppIcon() {
  return QIcon(QPixmap::fromImage(AppIconImage()));
}

}  // namespace korvane
