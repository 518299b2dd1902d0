// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A picture control: its image at its own size from the top left corner,
// drawn with alpha so whatever lies beneath shows through.
#include <QImage>
#include <QWidget>

#include "toolkit/image.h"

namespace velloran::desktop {

QImage toQImage(const tk::Image& image);

class PictureView : public QWidget {
 public:
  explicit PictureView(QWidget* parent);
  // Copies the pixels: the toolkit may redraw or replace them at any time.
  void setImage(const tk::Image* image);
  const QImage& image() const { return image_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage image_;
};

}  // namespace velloran::desktop
