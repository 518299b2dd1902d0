// SPDX-License-Identifier: GPL-3.0-or-later
#include "portrait_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

#include "boxes.h"
#include "look.h"
#include "pictures.h"

namespace workshop::ui {
namespace {
// Lets the maker place a square on a picture and returns that part as a portrait. CropView holds
// the square in the picture's own pixels and converts to and from the screen through scale().
// Mouse, wheel and slider all end in setSquare(), which clamps the square and emits
// squareChanged(); the dialog answers by moving the slider and redrawing the preview. The
// functions at the end chain the steps: pick a file, load it, crop it, with nothing returned if
// one of them is given up.
constexpr int ViewSide = 420;
}

// The longer side is fitted to the view, so a 2100 x 1400 picture is shown at 420 x 280 and a
// small one is enlarged. The widget takes exactly that size, which lets mouse positions map to the
// picture without an offset.
CropView::CropView(const QImage& image, QWidget* parent)
    : QWidget(parent), image_(image), square_(CentredSquare(image.width(), image.height())) {
  shown_ = image_.scaled(ViewSide, ViewSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  setFixedSize(shown_.size());
  setCursor(Qt::SizeAllCursor);
}

QSize CropView::sizeHint() const { return shown_.size(); }

// Screen pixels per picture pixel: 420 / 2100 = 0.2. The width serves for both axes because the
// aspect ratio is kept. An empty picture gives 1.0, so the mouse handlers do not divide by zero.
double CropView::scale() const { return image_.width() > 0 ? double(shown_.width()) / image_.width() : 1.0; }

void CropView::setSquare(const Square& square) {
  const Square clamped = ClampSquare(image_.width(), image_.height(), square);
  // Compared after clamping, so pushing against an edge neither repaints nor emits.
  if (clamped == square_) return;
  square_ = clamped;
  QWidget::update();
  emit squareChanged();
}

void CropView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, shown_);
  const double s = scale();
  const QRectF box(square_.x * s, square_.y * s, square_.side * s, square_.side * s);
  // With the path's default odd-even fill, the square lies inside two rectangles and is left
  // clear, while the veil covers the rest.
  QPainterPath outside;
  outside.addRect(rect());
  outside.addRect(box);
  p.fillPath(outside, QColor(0x2b, 0x21, 0x18, 150));
  p.setPen(QPen(QColor(0xe8, 0xd8, 0xb0), 2));
  // Drawn one pixel inward, so that the 2-pixel pen is not half cut off when the square touches
  // the edge.
  p.drawRect(box.adjusted(1, 1, -1, -1));
}

void CropView::mousePressEvent(QMouseEvent* event) {
  const double s = scale();
  const QPoint at(int(event->position().x() / s), int(event->position().y() / s));
  const QRect square(square_.x, square_.y, square_.side, square_.side);
  // A press outside the square moves its middle there.
  grab_ = square.contains(at) ? at - square.topLeft() : QPoint(square_.side / 2, square_.side / 2);
  setSquare({at.x() - grab_.x(), at.y() - grab_.y(), square_.side});
}

void CropView::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  const double s = scale();
  const QPoint at(int(event->position().x() / s), int(event->position().y() / s));
  // grab_ stays as the press set it even when the square is stopped at an edge, so the square
  // meets the same point of the mouse again on the way back.
  setSquare({at.x() - grab_.x(), at.y() - grab_.y(), square_.side});
}

void CropView::wheelEvent(QWheelEvent* event) {
  // A twentieth of the side for each event: 10 for a side of 200. Below 20 the division gives 0,
  // and the minimum of 1 keeps the wheel working.
  const int step = std::max(1, square_.side / 20);
  const int side = square_.side + (event->angleDelta().y() > 0 ? step : -step);
  setSquare(Resized(image_.width(), image_.height(), square_, side));
}

PortraitDialog::PortraitDialog(const QImage& picture, const QString& heading, QWidget* parent)
    : QDialog(parent),
      picture_(picture),
      view_(new CropView(picture, this)),
      size_(new QSlider(Qt::Horizontal, this)),
      preview_(new QLabel(this)) {
  setWindowTitle(QStringLiteral("Портрет"));
  auto* title = new ElidedLabel(this);
  title->setFullText(heading);
  title->setFont(headingFont());
  auto* hint = new QLabel(
      QStringLiteral("Передвиньте квадрат мышью; колесо или ползунок меняют его размер. В игре портрет будет 90 x 90."),
      this);
  hint->setWordWrap(true);
  const int shorter = std::max(1, std::min(picture.width(), picture.height()));
  // The lower end gives way for tiny pictures: a shorter side of 600 gives 16 to 600, one of 10
  // gives 10 to 10. The floor of 1 above keeps the range valid for an empty picture.
  size_->setRange(std::min(16, shorter), shorter);
  size_->setPageStep(std::max(1, shorter / 10));
  // Set before valueChanged is connected, so the starting square is not resized by its own slider.
  size_->setValue(view_->square().side);
  preview_->setFixedSize(90, 90);
  preview_->setFrameShape(QFrame::Box);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Взять"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(size_, &QSlider::valueChanged, this,
          [this](int side) { view_->setSquare(Resized(picture_.width(), picture_.height(), view_->square(), side)); });
  connect(view_, &CropView::squareChanged, this, [this] {
    // The slider follows the view silently; otherwise its valueChanged would send the square
    // through Resized a second time.
    size_->blockSignals(true);
    size_->setValue(view_->square().side);
    size_->blockSignals(false);
    update();
  });

  auto* side = new QVBoxLayout;
  side->addWidget(new QLabel(QStringLiteral("Так он будет выглядеть:"), this));
  side->addWidget(preview_);
  side->addStretch();
  // The picture keeps a square of its own, so that a tall or a wide one never
  // moves the controls or covers them.
  auto* frame = new QWidget(this);
  frame->setFixedSize(ViewSide, ViewSide);
  auto* framed = new QGridLayout(frame);
  framed->setContentsMargins(0, 0, 0, 0);
  framed->addWidget(view_, 0, 0, Qt::AlignCenter);
  auto* row = new QHBoxLayout;
  row->addWidget(frame);
  row->addLayout(side);
  hint->setMinimumWidth(ViewSide + 140);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(title);
  layout->addWidget(hint);
  layout->addLayout(row);
  layout->addWidget(new QLabel(QStringLiteral("Размер квадрата:"), this));
  layout->addWidget(size_);
  layout->addWidget(buttons);
  // The first preview is drawn by hand, as no squareChanged has been emitted yet.
  update();
}

// Cut from the full picture, not from the scaled copy on screen, so no detail is lost to the
// view's size.
QImage PortraitDialog::portrait() const { return portraitFrom(picture_, view_->square()); }

// Hides QWidget::update(): inside this class a plain update() rebuilds the preview. It uses
// portrait() itself, so what is shown is what the caller receives.
void PortraitDialog::update() { preview_->setPixmap(QPixmap::fromImage(portrait())); }

std::optional<QImage> askForPicture(Boxes& boxes, QWidget* parent) {
  const auto file = boxes.choosePicture(parent);
  if (!file) return std::nullopt;
  LoadedPicture picture = loadPicture(*file);
  if (!picture.problem.isEmpty()) {
    boxes.error(parent, picture.problem);
    return std::nullopt;
  }
  // Taken as it is only when the maker says so.
  if (!picture.warning.isEmpty() && !boxes.confirm(parent, picture.warning)) return std::nullopt;
  // The move is written out because a member of a local is not moved implicitly on return.
  return std::move(picture.image);
}

std::optional<QImage> askForPortrait(Boxes& boxes, QWidget* parent, const QString& title) {
  const auto picture = askForPicture(boxes, parent);
  if (!picture) return std::nullopt;
  // Cancelling the crop drops the loaded picture too. The portrait is read after exec() while the
  // dialog, and with it the view's square, still exists.
  PortraitDialog crop(*picture, title, parent);
  if (crop.exec() != QDialog::Accepted) return std::nullopt;
  return crop.portrait();
}

}  // namespace workshop::ui
