// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/picture_view.h"

#include <QPainter>

namespace velloran::desktop {

// Turns toolkit pictures into Qt images and paints them unscaled: setImage keeps a converted image
// and asks for a repaint, and paintEvent draws it later, or nothing when the image is null.
QImage toQImage(const tk::Image& image) {
  if (image.empty() ||
      image.pixels.size() < static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
    return {};
  // tk::Image holds 0xAARRGGBB words, which is Qt's ARGB32 layout.
  const QImage view(reinterpret_cast<const uchar*>(image.pixels.data()), image.width, image.height,
                    static_cast<qsizetype>(image.width) * 4, QImage::Format_ARGB32);
  // The view only borrows the toolkit's pixels; the deep copy outlives them.
  return view.copy();
}

PictureView::PictureView(QWidget* parent) : QWidget(parent) {}

void PictureView::setImage(const tk::Image* image) {
  image_ = image ? toQImage(*image) : QImage();
  update();
}

void PictureView::paintEvent(QPaintEvent*) {
  if (image_.isNull()) return;
  QPainter painter(this);
  painter.drawImage(QPoint(0, 0), image_);
}

}  // namespace velloran::desktop
