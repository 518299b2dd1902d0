// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Choosing the square of a picture that becomes a 90 x 90 portrait: drag the
// square, or change its size with the slider or the mouse wheel.
#include <QDialog>
#include <QImage>
#include <QWidget>
#include <optional>

#include "workshop/crop.h"

class QLabel;
class QSlider;

namespace workshop::ui {

class CropView : public QWidget {
  Q_OBJECT
 public:
  explicit CropView(const QImage& image, QWidget* parent = nullptr);
  const Square& square() const { return square_; }
  void setSquare(const Square& square);
  QSize sizeHint() const override;

 signals:
  void squareChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  double scale() const;
  QImage image_;
  QImage shown_;
  Square square_;
  QPoint grab_;  // where in the square the mouse took it, in picture pixels
};

class PortraitDialog : public QDialog {
  Q_OBJECT
 public:
  // `title`: whose portrait it is, "Портрет персонажа «Дракон»".
  PortraitDialog(const QImage& picture, const QString& title, QWidget* parent = nullptr);
  CropView& view() { return *view_; }
  // The portrait as it will be saved.
  QImage portrait() const;

 private:
  void update();
  QImage picture_;
  CropView* view_;
  QSlider* size_;
  QLabel* preview_;
};

class Boxes;

// Asks for a picture file and reads it, showing any problem in a box; nothing
// when the player gives up or the picture cannot be used.
std::optional<QImage> askForPicture(Boxes& boxes, QWidget* parent);
// The same, then the square of it to keep: the 90 x 90 portrait, or nothing.
std::optional<QImage> askForPortrait(Boxes& boxes, QWidget* parent, const QString& title);

}  // namespace workshop::ui
