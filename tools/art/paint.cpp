// SPDX-License-Identifier: GPL-3.0-or-later
#include "paint.h"

#include <QLineF>
#include <cmath>

namespace art {

// Holds the drawing tools that the picture files share: canvases, ink pens, light gradients,
// outlines, a few whole objects, and the frames. A picture usually starts from a canvas, is
// painted through a painter opened by begin(), and gets its frame last, through a second painter
// that the frame function opens itself. The object functions, such as sword() and flask(), save
// and restore the painter, while the gradient and outline helpers only return values.
QImage canvas(int w, int h, QColor fill) {
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(fill);
  return image;
}

// Opens the caller's painter on the image. The image must outlive the painting, and the painter
// stays active until it is ended or destroyed.
void begin(QPainter& p, QImage& image) {
  p.begin(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

QPen ink(qreal width, QColor colour) {
  QPen pen(colour, width);
  // Round joins keep sharp corners, such as star tips, from growing long spikes in the outline.
  pen.setJoinStyle(Qt::RoundJoin);
  pen.setCapStyle(Qt::RoundCap);
  return pen;
}

// The numbers are percentages: 150 lightens by a factor of 1.5, and darker 140 divides by 1.4. The
// plain colour lies halfway along the diagonal, so the box should match the bounds of the shape.
QLinearGradient lit(const QRectF& box, QColor base, int lighter, int darker) {
  QLinearGradient g(box.topLeft(), box.bottomRight());
  g.setColorAt(0, base.lighter(lighter));
  g.setColorAt(0.5, base);
  g.setColorAt(1, base.darker(darker));
  return g;
}

QRadialGradient litRound(const QRectF& box, QColor base, int lighter, int darker) {
  const QPointF focus = box.topLeft() + QPointF(box.width() * 0.35, box.height() * 0.3);
  // The bright spot sits up and left of the centre, like light on a ball. A 12 x 12 box at (27,
  // 27) gives centre (33, 33), radius 7.2 and focus (31.2, 30.6).
  QRadialGradient g(box.center(), std::max(box.width(), box.height()) * 0.6, focus);
  g.setColorAt(0, base.lighter(lighter));
  g.setColorAt(0.6, base);
  g.setColorAt(1, base.darker(darker));
  return g;
}

QPolygonF star(QPointF centre, qreal outer, qreal inner, int points, qreal turnDegrees) {
  QPolygonF poly;
  for (int i = 0; i < points * 2; ++i) {
    // Outer and inner corners alternate. With y pointing down, -90 puts the first tip straight up;
    // five points give ten corners, 36 degrees apart.
    const qreal a = (turnDegrees - 90 + i * 180.0 / points) * M_PI / 180.0;
    const qreal r = (i % 2 == 0) ? outer : inner;
    poly << centre + QPointF(std::cos(a) * r, std::sin(a) * r);
  }
  return poly;
}

QPainterPath heater(const QRectF& r) {
  QPainterPath path;
  const qreal l = r.left(), t = r.top(), w = r.width(), h = r.height();
  path.moveTo(l, t + h * 0.05);
  // The control point lies as far above the top as the corners lie below it, so the arched edge
  // just touches the top of r in the middle.
  path.quadTo(l + w * 0.5, t - h * 0.05, l + w, t + h * 0.05);
  path.lineTo(l + w, t + h * 0.42);
  path.cubicTo(l + w, t + h * 0.74, l + w * 0.72, t + h * 0.9, l + w * 0.5, t + h);
  path.cubicTo(l + w * 0.28, t + h * 0.9, l, t + h * 0.74, l, t + h * 0.42);
  path.closeSubpath();
  return path;
}

namespace {
// Turns the painter so that +x runs from `from` towards `to`; returns the length.
qreal alongAxis(QPainter& p, QPointF from, QPointF to) {
  const QLineF axis(from, to);
  p.translate(from);
  // QLineF measures angles counter-clockwise and rotate() turns clockwise, hence the minus. From
  // (33, 77) to (33, 4) the angle is 90, +x then points up and the length is 73. Callers must save
  // and restore around this.
  p.rotate(-axis.angle());
  return axis.length();
}
}  // namespace

void sword(QPainter& p, QPointF pommel, QPointF tip, qreal w, qreal pen, QColor blade, QColor guard, QColor grip) {
  p.save();
  const qreal len = alongAxis(p, pommel, tip);
  p.setPen(ink(pen));
  // The hilt takes 24 percent of the length but at least 2.2 blade widths. For length 73 and width
  // 8 that is 17.52 against 17.6, so 17.6 is used.
  const qreal hilt = std::max(len * 0.24, w * 2.2);
  // Grip and pommel.
  p.setBrush(grip);
  p.drawRect(QRectF(w * 0.5, -w * 0.33, hilt - w * 0.5, w * 0.66));
  p.setBrush(guard);
  p.drawEllipse(QPointF(w * 0.45, 0), w * 0.55, w * 0.55);
  // Blade with a darker lower half for the light from above.
  QPolygonF edge;
  edge << QPointF(hilt, -w / 2) << QPointF(len - w * 1.4, -w / 2) << QPointF(len, 0) << QPointF(len - w * 1.4, w / 2)
       << QPointF(hilt, w / 2);
  QLinearGradient g(0, -w / 2, 0, w / 2);
  g.setColorAt(0, blade.lighter(115));
  g.setColorAt(0.45, blade);
  // The close stops at 0.45 and 0.55 form a ridge line. The gradient turns with the sword, so on
  // an upright one the dark half is on the right.
  g.setColorAt(0.55, blade.darker(125));
  g.setColorAt(1, blade.darker(145));
  p.setBrush(g);
  p.drawPolygon(edge);
  // Cross guard.
  p.setBrush(guard);
  // Drawn last to cover the joint between grip and blade.
  p.drawRect(QRectF(hilt - w * 0.45, -w * 1.6, w * 0.9, w * 3.2));
  p.restore();
}

void arrow(QPainter& p, QPointF nock, QPointF tip, qreal s, qreal pen, QColor fletch) {
  p.save();
  const qreal len = alongAxis(p, nock, tip);
  p.setPen(ink(pen));
  const qreal head = s * 4.2;
  // Fletching first, so the shaft lies over it.
  p.setBrush(fletch);
  QPolygonF upper, lower;
  upper << QPointF(0, -s * 0.4) << QPointF(s * 0.8, -s * 2.3) << QPointF(s * 4.8, -s * 2.3)
        << QPointF(s * 4.6, -s * 0.4);
  // The lower feather is the upper one mirrored across the shaft.
  for (const QPointF& q : upper) lower << QPointF(q.x(), -q.y());
  p.drawPolygon(upper);
  p.drawPolygon(lower);
  p.setBrush(QColor(0xd9, 0xb3, 0x7a));
  p.drawRect(QRectF(0, -s * 0.65, len - head + s * 0.5, s * 1.3));
  QPolygonF point;
  point << QPointF(len - head, -s * 2.1) << QPointF(len, 0) << QPointF(len - head, s * 2.1)
        << QPointF(len - head + s * 0.9, 0);
  p.setBrush(kBright);
  p.drawPolygon(point);
  p.restore();
}

void burst(QPainter& p, QPointF centre, qreal outer, qreal inner, int points, qreal pen, qreal turn) {
  p.save();
  p.setPen(ink(pen));
  // The gradient ends at the outer radius, so only the tips reach the deep orange.
  QRadialGradient g(centre, outer);
  g.setColorAt(0, QColor(0xff, 0xfb, 0xe0));
  g.setColorAt(0.45, kFlash);
  g.setColorAt(1, QColor(0xf0, 0x9a, 0x20));
  p.setBrush(g);
  p.drawPolygon(star(centre, outer, inner, points, turn));
  p.restore();
}

void flask(QPainter& p, const QRectF& box, QColor liquid, qreal pen) {
  p.save();
  const qreal w = box.width(), h = box.height();
  // The body is a circle that fits the box's width and at most 68 percent of its height. A
  // narrower box therefore gets a smaller body and a longer neck.
  const qreal bodyD = std::min(w, h * 0.68);
  const QRectF body(box.center().x() - bodyD / 2, box.bottom() - bodyD, bodyD, bodyD);
  const qreal neckW = bodyD * 0.34;
  const QRectF neck(box.center().x() - neckW / 2, box.top() + h * 0.14, neckW, body.top() - box.top() - h * 0.1);
  QPainterPath glass;
  glass.addEllipse(body);
  glass.addRect(neck.adjusted(0, 0, 0, bodyD * 0.12));
  // Merges the overlapping neck and body into one outline; otherwise ink lines would cross the
  // glass at the joint.
  glass = glass.simplified();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xf4, 0xf6, 0xf2));
  p.drawPath(glass);
  // Liquid up to a level a little above the body's middle.
  p.save();
  // The liquid is a plain rectangle cut to shape by the glass. The inner restore() lifts the clip
  // before the outline and cork are drawn.
  p.setClipPath(glass);
  const qreal level = body.top() + bodyD * 0.32;
  p.setBrush(litRound(body, liquid, 160, 150));
  p.drawRect(QRectF(box.left() - 1, level, w + 2, box.bottom() - level + 1));
  p.restore();
  p.setPen(ink(pen));
  p.setBrush(Qt::NoBrush);
  p.drawPath(glass);
  // Cork.
  p.setBrush(QColor(0xb0, 0x80, 0x50));
  p.drawRect(QRectF(neck.left() - neckW * 0.12, box.top(), neckW * 1.24, h * 0.16));
  // Glint.
  p.setPen(QPen(QColor(255, 255, 255, 220), std::max(pen, bodyD * 0.1), Qt::SolidLine, Qt::RoundCap));
  p.drawArc(body.adjusted(bodyD * 0.2, bodyD * 0.2, -bodyD * 0.2, -bodyD * 0.2), 110 * 16, 50 * 16);
  p.restore();
}

QImage itemCanvas(int w, int h) {
  QImage image = canvas(w, h, kParchment);
  QPainter p;
  begin(p, image);
  QRadialGradient g(QPointF(w * 0.4, h * 0.35), std::max(w, h) * 0.8);
  g.setColorAt(0, kParchment.lighter(108));
  g.setColorAt(1, kParchment.darker(118));
  p.fillRect(image.rect(), g);
  return image;
}

void itemFrame(QImage& image) {
  QPainter p(&image);
  // Half-pixel coordinates centre the 1 wide pen on the outermost pixels.
  p.setPen(QPen(kParchment.darker(170), 1));
  p.drawRect(QRectF(0.5, 0.5, image.width() - 1, image.height() - 1));
}

QImage portraitCanvas(QColor tint) {
  QImage image = canvas(90, 90, tint);
  QPainter p;
  begin(p, image);
  QRadialGradient g(QPointF(38, 34), 70);
  g.setColorAt(0, tint.lighter(110));
  g.setColorAt(1, tint.darker(135));
  p.fillRect(image.rect(), g);
  return image;
}

void portraitFrame(QImage& image) {
  QPainter p(&image);
  // The ink covers the outer 3 pixels and the gold the fourth. The numbers are fixed for a 90 x 90
  // image.
  p.setPen(QPen(kInk, 3));
  p.drawRect(QRectF(1.5, 1.5, 87, 87));
  p.setPen(QPen(kGold.darker(120), 1));
  p.drawRect(QRectF(3.5, 3.5, 83, 83));
}

}  // namespace art
