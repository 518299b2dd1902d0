// SPDX-License-Identifier: GPL-3.0-or-later
// Equipment pictures, each at the size of its slot's frame on the sheet window.
#include <cmath>
#include <functional>

#include "paint.h"
#include "pictures.h"

namespace art {
namespace {

// Draws the equipment pictures and adds them to the output list. items() walks a table that pairs
// an owner, a slot and a name with a draw function, picks the canvas size from the slot, and hands
// both to item(), which lays the parchment, runs the draw function and adds the frame. The draw
// functions ignore the width and height passed to them and use fixed pixel coordinates, so a
// picture fits only the size of its slot. They paint back to front, with later shapes hiding the
// joints of earlier ones. kPen is fill()'s default outline width.
constexpr qreal kPen = 1.3;

QPainterPath poly(std::initializer_list<QPointF> points) {
  QPainterPath path;
  path.addPolygon(QPolygonF(points));
  // addPolygon leaves the path open. A fill would close it by itself, but the ink outline would
  // lack its last edge.
  path.closeSubpath();
  return path;
}

// A pen of 0 or less means no outline. The pen and brush stay set on the painter afterwards, so
// code that draws directly after a fill() must choose its own.
void fill(QPainter& p, const QPainterPath& path, const QBrush& brush, qreal pen = kPen) {
  p.setPen(pen > 0 ? ink(pen) : QPen(Qt::NoPen));
  p.setBrush(brush);
  p.drawPath(path);
}

// Turns a line into the closed outline of a band of the given total width. The band can then go
// through fill() and get both a gradient and an ink edge, which a plain thick pen could not give.
QPainterPath stroke(const QPainterPath& line, qreal width) {
  QPainterPathStroker s;
  s.setWidth(width);
  s.setCapStyle(Qt::RoundCap);
  s.setJoinStyle(Qt::RoundJoin);
  return s.createStroke(line);
}

using Draw = std::function<void(QPainter&, qreal w, qreal h)>;

QImage item(int w, int h, const Draw& draw) {
  QImage image = itemCanvas(w, h);
  {
    // The painter lives only in this block. It must be gone before itemFrame() opens its own,
    // because an image takes one active painter at a time. Pen, clip or transform changes left by
    // a draw function end with it too.
    QPainter p;
    begin(p, image);
    draw(p, w, h);
  }
  itemFrame(image);
  return image;
}

// Right arm, left arm and body.

void swordItem(QPainter& p, qreal, qreal) { sword(p, QPointF(33, 77), QPointF(33, 4), 8, kPen); }

void shieldItem(QPainter& p, qreal, qreal) {
  const QRectF r(8, 7, 50, 67);
  fill(p, heater(r), lit(r, kSteel, 150, 140), 1.5);
  // The inset leaves a steel rim 5 wide at the top and sides and 6 at the bottom. The red field
  // runs from x 13 to 53, so its middle is x 33, where the cross and the boss are centred.
  const QRectF in = r.adjusted(5, 5, -5, -6);
  fill(p, heater(in), lit(in, kBlood, 140, 140), 1.0);
  // A gold cross on the field.
  p.setPen(Qt::NoPen);
  p.setBrush(kGold);
  p.drawRect(QRectF(30.5, 16, 5, 48));
  p.drawRect(QRectF(16, 31, 34, 5));
  p.setPen(ink(1));
  p.setBrush(litRound(QRectF(27, 27, 12, 12), kGold, 150, 130));
  p.drawEllipse(QPointF(33, 33.5), 6, 6);
}

void mailItem(QPainter& p, qreal, qreal) {
  const QPainterPath shirt =
      poly({QPointF(20, 8), QPointF(27, 12), QPointF(39, 12), QPointF(46, 8), QPointF(62, 20), QPointF(56, 36),
            QPointF(50, 32), QPointF(50, 76), QPointF(16, 76), QPointF(16, 32), QPointF(10, 36), QPointF(4, 20)});
  fill(p, shirt, lit(QRectF(4, 8, 58, 68), kSteel, 130, 140), 1.5);
  p.save();
  // The clip keeps the links inside the shirt. It has to end with restore(), or it would also cut
  // the outer half of the outline drawn next.
  p.setClipPath(shirt);
  p.setPen(QPen(QColor(0x4e, 0x56, 0x5e), 0.9));
  p.setBrush(Qt::NoBrush);
  // Angles are in sixteenths of a degree and run counter-clockwise, so each arc is the lower half
  // of a circle. Rows start at x 4 and x 2 in turn, half a link apart, and rows 3 apart with arcs
  // 4 high overlap like mail.
  for (int y = 8, row = 0; y < 80; y += 3, ++row)
    for (qreal x = (row % 2) ? 2 : 4; x < 64; x += 4) p.drawArc(QRectF(x, y, 4, 4), 180 * 16, 180 * 16);
  p.restore();
  // The links were painted over the inner half of the first outline, so it is drawn again without
  // a fill.
  p.setPen(ink(1.5));
  p.setBrush(Qt::NoBrush);
  p.drawPath(shirt);
  p.setPen(QPen(kLeather, 3));
  p.drawLine(QPointF(17, 60), QPointF(49, 60));
}

// Draws string and arrow first, so that the stave and grip lie over the arrow. A crude bow has a
// thicker stave, 5.5 instead of 4.5, and two dark lashings.
void bowItem(QPainter& p, qreal, qreal, QColor wood, bool crude) {
  QPainterPath stave;
  stave.moveTo(22, 5);
  stave.cubicTo(30, 8, 50, 22, 48, 40.5);
  // The two halves meet at (48, 40.5) with slightly different directions. The leather grip, x 45
  // to 51 and y 35 to 46, covers that kink, so move both together.
  stave.cubicTo(50, 59, 30, 73, 22, 76);
  p.setPen(QPen(QColor(0xf4, 0xee, 0xdc), 1));
  p.drawLine(QPointF(22, 5), QPointF(22, 76));
  // An arrow nocked on the string.
  arrow(p, QPointF(20, 40.5), QPointF(62, 40.5), 1.4, 1.0);
  fill(p, stroke(stave, crude ? 5.5 : 4.5), lit(QRectF(22, 5, 28, 71), wood, 140, 140), kPen);
  fill(p, poly({QPointF(45, 35), QPointF(51, 35), QPointF(51, 46), QPointF(45, 46)}), kLeather, 1.0);
  if (crude) {
    p.setPen(QPen(kInk, 1.2));
    for (qreal t : {0.2, 0.8}) {
      // The position is a share of the curve's length, so 0.2 and 0.8 put the lashings equally far
      // from the two ends.
      const QPointF q = stave.pointAtPercent(t);
      p.drawLine(q + QPointF(-3, -1.5), q + QPointF(3, 1.5));
    }
  }
}

void wandItem(QPainter& p, qreal, qreal) {
  QPainterPath rod;
  rod.moveTo(14, 72);
  rod.lineTo(48, 20);
  // The box of the gradient is given by hand and encloses the widened rod. If the rod moves, the
  // box has to follow or the light falls in the wrong place.
  fill(p, stroke(rod, 5), lit(QRectF(12, 18, 38, 56), QColor(0x4a, 0x2e, 0x1c), 150, 130), kPen);
  p.setPen(ink(1));
  p.setBrush(kGold);
  for (qreal t : {0.15, 0.75}) {
    const QPointF q = rod.pointAtPercent(t);
    // Each ring sets its own origin and angle. Without save and restore the second one would be
    // placed relative to the first.
    p.save();
    p.translate(q);
    // The rod rises 52 over a run of 34, about 57 degrees, so turning by 90 - 57 = 33 puts the
    // long side of the ring across it.
    p.rotate(33);
    p.drawRect(QRectF(-4.5, -1.6, 9, 3.2));
    p.restore();
  }
  QRadialGradient glow(QPointF(50, 16), 16);
  glow.setColorAt(0, QColor(180, 220, 255, 200));
  // The glow fades to full transparency at radius 16, the same radius as the ellipse below, so no
  // edge shows. Around (50, 16) it just reaches the top and the right side of the 66 wide canvas.
  glow.setColorAt(1, QColor(180, 220, 255, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(glow);
  p.drawEllipse(QPointF(50, 16), 16, 16);
  p.setPen(ink(1));
  p.setBrush(litRound(QRectF(43, 9, 14, 14), kMana, 200, 140));
  // Four points give eight corners, the first straight up. The star comes after the glow so that
  // the haze does not dull it.
  p.drawPolygon(star(QPointF(50, 16), 7.5, 4.2, 4, 0));
}

void staffItem(QPainter& p, qreal, qreal) {
  QPainterPath shaft;
  shaft.moveTo(10, 77);
  shaft.cubicTo(24, 56, 42, 28, 56, 6);
  fill(p, stroke(shaft, 6), lit(QRectF(6, 4, 54, 75), kWood, 150, 140), kPen);
  // Leather wraps where the two hands hold it.
  p.setPen(ink(1));
  p.setBrush(kLeather);
  for (qreal t : {0.35, 0.6}) {
    const QPointF q = shaft.pointAtPercent(t);
    p.save();
    p.translate(q);
    // The shaft climbs 71 over a run of 46, about 57 degrees, so this angle lays the 10 long side
    // along it. The wrap is 8 across on a shaft of 6 and stands out by 1 on each side.
    p.rotate(-57);
    p.drawRect(QRectF(-5, -4, 10, 8));
    p.restore();
  }
  // The knob still uses the ink pen set before the wraps, as restore() brought it back. It sits
  // over the shaft's upper end at (56, 6).
  p.setBrush(litRound(QRectF(50, 1, 12, 12), kWood, 150, 140));
  p.drawEllipse(QPointF(56, 6.5), 5.5, 5.5);
}

void robeItem(QPainter& p, qreal, qreal) {
  const QColor cloth(0x8a, 0x62, 0x3c);
  const QPainterPath robe =
      poly({QPointF(24, 6), QPointF(42, 6), QPointF(60, 18), QPointF(64, 44), QPointF(55, 46), QPointF(50, 28),
            QPointF(54, 77), QPointF(12, 77), QPointF(16, 28), QPointF(11, 46), QPointF(2, 44), QPointF(6, 18)});
  fill(p, robe, lit(QRectF(2, 6, 62, 71), cloth, 135, 140), 1.5);
  fill(p, poly({QPointF(27, 6), QPointF(39, 6), QPointF(33, 20)}), cloth.darker(160), 1.0);
  p.setPen(QPen(cloth.darker(150), 1.1));
  // The folds spread towards the hem by 0.3 of their distance from the middle: x 24 ends at 21.3,
  // x 33 stays, and x 42 ends at 44.7.
  for (qreal x : {24.0, 33.0, 42.0}) p.drawLine(QPointF(x, 44), QPointF(x + (x - 33) * 0.3, 76));
  // Rope belt with a hanging end.
  p.setPen(QPen(QColor(0xe0, 0xc8, 0x90), 3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(17, 40), QPointF(49, 40));
  p.drawLine(QPointF(40, 40), QPointF(37, 56));
  p.setPen(QPen(kInk, 0.8));
  // A thin dark line along the upper edge of the belt, which is 3 wide around y 40 and so begins
  // at y 38.5.
  p.drawLine(QPointF(17, 38.4), QPointF(49, 38.4));
}

void axeItem(QPainter& p, qreal, qreal) {
  QPainterPath haft;
  haft.moveTo(33, 78);
  haft.lineTo(33, 6);
  fill(p, stroke(haft, 5), lit(QRectF(30, 4, 6, 76), kWood.darker(115), 150, 140), kPen);
  // Double-bitted head.
  for (int side : {-1, 1}) {
    QPainterPath blade;
    // Offsets are multiplied by side, so one outline gives both blades, mirrored about x 33. The
    // root starts at 30 or 36, at the edge of the haft.
    blade.moveTo(33 + side * 3, 14);
    blade.cubicTo(33 + side * 14, 12, 33 + side * 24, 6, 33 + side * 28, 3);
    blade.cubicTo(33 + side * 32, 16, 33 + side * 32, 32, 33 + side * 28, 45);
    blade.cubicTo(33 + side * 24, 42, 33 + side * 14, 36, 33 + side * 3, 34);
    blade.closeSubpath();
    // Both blades share one gradient box over the whole head, so the light runs across it from
    // left to right instead of starting again on the second blade.
    fill(p, blade, lit(QRectF(3, 3, 60, 42), QColor(0x80, 0x88, 0x90), 160, 140), 1.4);
  }
  p.setPen(ink(1));
  p.setBrush(lit(QRectF(28, 11, 10, 26), kSteel.darker(120), 140, 140));
  // This collar spans x 28.5 to 37.5 and y 11 to 37. It hides the blade roots and the haft between
  // them, so it must come after both.
  p.drawRect(QRectF(28.5, 11, 9, 26));
  p.setPen(QPen(kLeather.darker(120), 2));
  for (int y = 58; y < 76; y += 4) p.drawLine(QPointF(30.5, y), QPointF(35.5, y + 2));
}

void plateItem(QPainter& p, qreal, qreal) {
  const QColor iron(0x7a, 0x80, 0x86);
  QPainterPath cuirass;
  cuirass.moveTo(16, 16);
  cuirass.lineTo(27, 12);
  cuirass.quadTo(33, 18, 39, 12);
  cuirass.lineTo(50, 16);
  cuirass.cubicTo(54, 36, 52, 58, 47, 74);
  cuirass.lineTo(19, 74);
  cuirass.cubicTo(14, 58, 12, 36, 16, 16);
  // The outline ends where it began, at (16, 16), so it needs no closing call.
  fill(p, cuirass, lit(QRectF(12, 12, 42, 62), iron, 160, 140), 1.5);
  p.setPen(QPen(QColor(255, 255, 255, 120), 1.5));
  p.drawLine(QPointF(33, 20), QPointF(33, 72));
  p.setPen(ink(1));
  p.drawLine(QPointF(18, 56), QPointF(48, 56));
  p.drawLine(QPointF(19, 64), QPointF(47, 64));
  for (int side : {-1, 1}) {
    QPainterPath pauldron;
    // The pauldrons come after the cuirass because they cover its shoulder corners at (16, 16) and
    // (50, 16).
    pauldron.moveTo(33 + side * 12, 12);
    pauldron.cubicTo(33 + side * 26, 6, 33 + side * 32, 14, 33 + side * 31, 34);
    pauldron.cubicTo(33 + side * 26, 30, 33 + side * 20, 28, 33 + side * 16, 30);
    pauldron.closeSubpath();
    fill(p, pauldron, lit(QRectF(2, 6, 62, 28), iron.darker(110), 150, 140), 1.4);
  }
  p.setPen(Qt::NoPen);
  p.setBrush(kInk);
  for (const QPointF& c : {QPointF(21, 22), QPointF(45, 22), QPointF(22, 50), QPointF(44, 50)})
    p.drawEllipse(c, 1.1, 1.1);
}

void scalesItem(QPainter& p, qreal, qreal) {
  const QColor scale(0xb0, 0x2c, 0x20);
  const QPainterPath vest = poly({QPointF(18, 8), QPointF(28, 12), QPointF(38, 12), QPointF(48, 8), QPointF(58, 18),
                                  QPointF(52, 30), QPointF(52, 76), QPointF(14, 76), QPointF(14, 30), QPointF(8, 18)});
  // A darker red lies beneath, so any gap between the scales reads as shadow.
  fill(p, vest, scale.darker(130), 1.5);
  p.save();
  p.setClipPath(vest);
  p.setPen(ink(0.8));
  // From the bottom row up, so each row overlaps the one below and the round edges show.
  for (int row = 15; row >= 0; --row) {
    // Rows are 4.6 apart while a scale is 7.5 high, so neighbours overlap by 2.9. Row 0 starts at
    // y 4, above the vest, and row 15 at y 73, near its hem; the clip cuts off what sticks out.
    const qreal y = 4 + row * 4.6;
    // Odd rows are shifted by 3.5, half the spacing of 7, so each scale covers the gap between two
    // others.
    for (qreal x = (row % 2) ? 2 : 5.5; x < 66; x += 7) {
      QPainterPath s;
      s.moveTo(x - 3.5, y);
      s.cubicTo(x - 3.6, y + 4.5, x - 2, y + 7, x, y + 7.5);
      s.cubicTo(x + 2, y + 7, x + 3.6, y + 4.5, x + 3.5, y);
      s.closeSubpath();
      p.setBrush(lit(QRectF(x - 3.5, y, 7, 7), scale, 160, 130));
      p.drawPath(s);
    }
  }
  p.restore();
  p.setPen(ink(1.5));
  p.setBrush(Qt::NoBrush);
  // The scales hid the inner half of the outline, so it is drawn once more on top.
  p.drawPath(vest);
}

// Head.

void helmetItem(QPainter& p, qreal, qreal) {
  // The helmet is mirrored about x 23, the middle of the 46 wide frame. The dome ends at y 30 and
  // the cheek guards start at y 28, both under the band that is drawn over them at y 25 to 31.
  QPainterPath dome;
  dome.moveTo(6, 30);
  dome.cubicTo(3, 2, 43, 2, 40, 30);
  dome.closeSubpath();
  fill(p, dome, lit(QRectF(5, 6, 36, 24), kSteel, 165, 150));
  p.setPen(QPen(QColor(255, 255, 255, 160), 2, Qt::SolidLine, Qt::RoundCap));
  p.drawArc(QRectF(10, 10, 16, 18), 100 * 16, 60 * 16);
  for (int side : {-1, 1})
    fill(p,
         poly({QPointF(23 + side * 17, 28), QPointF(23 + side * 11, 28), QPointF(23 + side * 10, 41),
               QPointF(23 + side * 15, 43)}),
         lit(QRectF(5, 28, 36, 15), kSteel, 130, 140));
  QPainterPath band;
  band.addRoundedRect(QRectF(5, 25, 36, 6), 2, 2);
  fill(p, band, kSteel.darker(112));
  QPainterPath nasal;
  // Starts at x 21.3 and is 3.4 wide, which centres it on x 23. It follows the band so that its
  // top end overlaps the metal.
  nasal.addRoundedRect(QRectF(21.3, 28, 3.4, 14), 1.2, 1.2);
  fill(p, nasal, lit(QRectF(21, 28, 4, 14), kSteel, 140, 140));
}

void hoodItem(QPainter& p, qreal, qreal) {
  QPainterPath hood;
  hood.moveTo(5, 43);
  hood.cubicTo(2, 26, 10, 12, 27, 3);
  hood.cubicTo(29, 10, 36, 14, 40, 22);
  hood.cubicTo(44, 30, 43, 38, 41, 43);
  hood.cubicTo(30, 39, 16, 39, 5, 43);
  fill(p, hood, lit(QRectF(3, 3, 40, 40), kLeaf, 150, 140));
  QPainterPath opening;
  // Only a dark hole is drawn here, since the hood is shown without a wearer. It must follow the
  // hood or the cloth would cover it.
  opening.addEllipse(QPointF(22.5, 27), 9, 11);
  fill(p, opening, QColor(0x1e, 0x2a, 0x16), 1.1);
}

void goblinHelmItem(QPainter& p, qreal, qreal) {
  const QColor rust(0x80, 0x6a, 0x50);
  // Horns, then a dented iron cap with rivets.
  for (int side : {-1, 1}) {
    QPainterPath horn;
    // The horn's root lies 10 to 13 from the middle at y 16 to 22. The cap is painted over it
    // later, so the horn seems to grow from behind the iron.
    horn.moveTo(23 + side * 13, 22);
    horn.quadTo(23 + side * 22, 16, 23 + side * 20, 3);
    horn.quadTo(23 + side * 17, 14, 23 + side * 10, 16);
    horn.closeSubpath();
    fill(p, horn, lit(QRectF(3, 3, 40, 20), QColor(0xe8, 0xdc, 0xb8), 110, 130), 1.1);
  }
  QPainterPath cap;
  cap.moveTo(7, 34);
  cap.cubicTo(6, 22, 12, 11, 22, 10);
  // The left half ends at (22, 10) and the right half starts at (25, 13). This short step is the
  // dent.
  cap.lineTo(25, 13);
  cap.cubicTo(34, 12, 40, 22, 39, 34);
  cap.closeSubpath();
  fill(p, cap, lit(QRectF(6, 10, 34, 24), rust, 150, 140));
  QPainterPath rim;
  rim.addRoundedRect(QRectF(4, 31, 38, 6), 2, 2);
  fill(p, rim, lit(QRectF(4, 31, 38, 6), rust.darker(120), 130, 130));
  p.setPen(QPen(rust.darker(160), 1));
  p.drawLine(QPointF(15, 18), QPointF(19, 24));
  p.setPen(Qt::NoPen);
  p.setBrush(kInk);
  for (qreal x : {9.0, 17.0, 29.0, 37.0}) p.drawEllipse(QPointF(x, 34), 1, 1);
}

// Feet: a pair seen from the side, the left one a little behind.

void boot(QPainter& p, qreal dx, QColor leather, bool iron) {
  // dx shifts the whole boot. At 0 it covers x 6 to 28 and at 12 it covers 18 to 40, the most that
  // fits the 41 wide frame.
  QPainterPath b;
  b.moveTo(dx + 8, 4);
  b.lineTo(dx + 18, 4);
  b.lineTo(dx + 18, 24);
  b.cubicTo(dx + 22, 25, dx + 27, 27, dx + 28, 32);
  b.lineTo(dx + 28, 36);
  b.lineTo(dx + 6, 36);
  b.lineTo(dx + 7, 22);
  b.closeSubpath();
  fill(p, b, lit(QRectF(dx + 6, 4, 22, 32), leather, 140, 140), 1.1);
  p.setPen(ink(0.9));
  p.setBrush(kInk);
  p.drawRect(QRectF(dx + 6, 34, 22, 2.5));
  if (iron) {
    QPainterPath cap;
    cap.moveTo(dx + 18, 25);
    // Same control points and end as the boot's instep above, so the steel follows the leather.
    // Change the two curves together.
    cap.cubicTo(dx + 22, 25, dx + 27, 27, dx + 28, 32);
    cap.lineTo(dx + 28, 34);
    cap.lineTo(dx + 17, 34);
    cap.closeSubpath();
    fill(p, cap, lit(QRectF(dx + 17, 25, 11, 9), kSteel, 150, 140), 0.9);
    fill(p, poly({QPointF(dx + 7.5, 8), QPointF(dx + 18, 8), QPointF(dx + 18, 12), QPointF(dx + 7.5, 12)}),
         kSteel.darker(110), 0.8);
  } else {
    p.setPen(QPen(leather.darker(160), 1));
    p.drawLine(QPointF(dx + 8, 8), QPointF(dx + 18, 8));
  }
}

void bootsItem(QPainter& p, QColor leather, bool iron) {
  // The rear boot is drawn first and a little darker. The front one then hides its part from x 18
  // to 28.
  boot(p, 0, leather.darker(115), iron);
  boot(p, 12, leather, iron);
}

void sandalsItem(QPainter& p, qreal, qreal) {
  const QColor sole(0xa0, 0x74, 0x44);
  // Each sole is 17 wide, so they cover x 2 to 19 and 21 to 38. The straps are placed from dx and
  // are the same on both feet, not mirrored.
  for (qreal dx : {2.0, 21.0}) {
    QPainterPath s;
    s.addRoundedRect(QRectF(dx, 4, 17, 33), 8, 8);
    fill(p, s, lit(QRectF(dx, 4, 17, 33), sole, 135, 140), 1.1);
    p.setPen(QPen(kLeather.darker(120), 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(dx + 2.5, 12), QPointF(dx + 14.5, 15));
    p.drawLine(QPointF(dx + 2.5, 24), QPointF(dx + 14.5, 24));
    p.drawLine(QPointF(dx + 8.5, 6), QPointF(dx + 8.5, 13));
  }
}

// Ring and talisman.

void ringItem(QPainter& p, QColor gem) {
  p.setBrush(Qt::NoBrush);
  // The ring is drawn twice on the same ellipse. The ink is 4.2 wide and the gold 2.4, which
  // leaves a dark edge of 0.9 on both the outer and the inner side.
  p.setPen(QPen(kInk, 4.2));
  p.drawEllipse(QPointF(10.5, 12.5), 6.2, 5.6);
  p.setPen(QPen(kGold.lighter(115), 2.4));
  p.drawEllipse(QPointF(10.5, 12.5), 6.2, 5.6);
  p.setPen(ink(0.9));
  p.setBrush(litRound(QRectF(6.5, 2, 8, 8), gem, 190, 140));
  p.drawEllipse(QPointF(10.5, 6.5), 3.6, 3.6);
}

void amuletItem(QPainter& p, qreal, qreal) {
  p.setPen(QPen(kGold.darker(130), 1.4, Qt::DotLine));
  // Without this the open chain would be filled as an area with whatever brush was set last.
  p.setBrush(Qt::NoBrush);
  QPainterPath chain;
  chain.moveTo(5, 2);
  chain.quadTo(8, 18, 18, 21);
  chain.quadTo(28, 18, 31, 2);
  p.drawPath(chain);
  p.setPen(ink(1));
  p.setBrush(litRound(QRectF(9, 16, 18, 18), kGold, 150, 130));
  // The top of the medallion is at y 16.5, so it covers the chain's lowest point at (18, 21) and
  // seems to hang from it.
  p.drawEllipse(QPointF(18, 25), 8.5, 8.5);
  p.setBrush(litRound(QRectF(13, 20, 10, 10), kMana, 200, 140));
  p.drawEllipse(QPointF(18, 25), 4.6, 4.6);
}

void fangItem(QPainter& p, qreal, qreal) {
  p.setPen(QPen(kLeather, 1.6));
  p.setBrush(Qt::NoBrush);
  QPainterPath cord;
  cord.moveTo(4, 2);
  cord.quadTo(8, 12, 18, 13);
  cord.quadTo(28, 12, 32, 2);
  p.drawPath(cord);
  QPainterPath fang;
  fang.moveTo(13, 12);
  fang.cubicTo(13, 22, 16, 30, 22, 34);
  fang.cubicTo(22, 27, 23, 18, 23, 12);
  fang.closeSubpath();
  fill(p, fang, lit(QRectF(13, 12, 10, 22), QColor(0xf4, 0xee, 0xd8), 110, 125), 1.1);
  p.setPen(ink(1));
  p.setBrush(kLeather);
  // The binding covers y 10.5 to 14, hiding both the flat top of the fang and the middle of the
  // cord.
  p.drawRect(QRectF(12, 10.5, 12, 3.5));
}

}  // namespace

void items(Outputs& out) {
  struct Item {
    const char* owner;
    const char* slot;
    const char* name;
    Draw draw;
  };
  const QColor ruby(0xc0, 0x18, 0x18);
  // To add a picture, add a row here. The draw function must use the coordinates of the slot's
  // size as chosen in the loop below.
  const Item all[] = {
      {"Воин", "RightArm", "Меч", swordItem},
      {"Воин", "LeftArm", "Щит", shieldItem},
      {"Воин", "Head", "Шлем", helmetItem},
      {"Воин", "Body", "Кольчуга", mailItem},
      {"Лучник", "RightArm", "Лук",
       [](QPainter& p, qreal w, qreal h) { bowItem(p, w, h, QColor(0x9a, 0x64, 0x30), false); }},
      {"Лучник", "Head", "Капюшон", hoodItem},
      {"Лучник", "Foot", "Сапоги", [](QPainter& p, qreal, qreal) { bootsItem(p, QColor(0x8a, 0x5a, 0x2e), false); }},
      {"Маг", "RightArm", "Жезл", wandItem},
      {"Маг", "Ring", "Кольцо", [](QPainter& p, qreal, qreal) { ringItem(p, kMana); }},
      {"Маг", "Talisman", "Амулет", amuletItem},
      {"Монах", "RightArm", "Посох", staffItem},
      {"Монах", "Body", "Ряса", robeItem},
      {"Монах", "Foot", "Сандалии", sandalsItem},
      {"Волк", "Talisman", "Клык", fangItem},
      {"Гоблин", "RightArm", "Лук",
       [](QPainter& p, qreal w, qreal h) { bowItem(p, w, h, QColor(0x5e, 0x48, 0x2c), true); }},
      {"Гоблин", "Head", "Шлем", goblinHelmItem},
      {"Орк", "RightArm", "Топор", axeItem},
      {"Орк", "Body", "Доспехи", plateItem},
      {"Орк", "Foot", "Сапоги", [](QPainter& p, qreal, qreal) { bootsItem(p, QColor(0x4a, 0x3a, 0x2c), true); }},
      {"Дракон", "Body", "Чешуя", scalesItem},
      {"Дракон", "Ring", "Кольцо", [ruby](QPainter& p, qreal, qreal) { ringItem(p, ruby); }},
  };
  for (const Item& it : all) {
    const QString slot = QString::fromLatin1(it.slot);
    // The size for both arms and the body. A slot name that matches none of the tests below also
    // gets it, without any error.
    QSize size(66, 81);
    if (slot == "Head")
      size = QSize(46, 46);
    else if (slot == "Foot")
      size = QSize(41, 41);
    else if (slot == "Ring")
      size = QSize(21, 21);
    else if (slot == "Talisman")
      size = QSize(36, 36);
    // The slot serves as a directory name as well as the key for the size. The names are UTF-8
    // literals, while the slots are plain ASCII. The first row becomes
    // data/Characters/Воин/Equipement/RightArm/Меч.jpg at 66 x 81. Quality 90 makes main() write a
    // JPEG.
    out.push_back({QString("data/Characters/%1/Equipement/%2/%3.jpg")
                       .arg(QString::fromUtf8(it.owner), slot, QString::fromUtf8(it.name)),
                   item(size.width(), size.height(), it.draw), 90});
  }
}

}  // namespace art
