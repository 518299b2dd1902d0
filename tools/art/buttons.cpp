// SPDX-License-Identifier: GPL-3.0-or-later
// The action buttons: a plate coloured by family with a pictogram on it.
#include <functional>

#include "paint.h"
#include "pictures.h"

namespace art {
namespace {

using Pictogram = std::function<void(QPainter&)>;

// Builds a button in layers: shaded plate, bevel, pictogram, and the ink frame last. Each
// pictogram is drawn in a 25 x 25 square of its own coordinates, whatever the size of the button.
QImage button(int w, int h, QColor plate, const Pictogram& draw) {
  QImage image = canvas(w, h, plate);
  QPainter p;
  begin(p, image);
  p.fillRect(image.rect(), lit(QRectF(0, 0, w, h), plate, 130, 130));
  // Bevel: light inside the top and left edges, shade inside the bottom and right.
  p.setPen(QPen(plate.lighter(150), 1));
  // A one-pixel pen centred on a half coordinate covers exactly one pixel column or row, so the
  // line stays sharp under antialiasing. At 1.5 it fills pixel 1 and leaves pixel 0 for the frame.
  p.drawLine(QPointF(1.5, h - 2.5), QPointF(1.5, 1.5));
  p.drawLine(QPointF(1.5, 1.5), QPointF(w - 2.5, 1.5));
  p.setPen(QPen(plate.darker(160), 1));
  p.drawLine(QPointF(w - 1.5, 1.5), QPointF(w - 1.5, h - 1.5));
  p.drawLine(QPointF(1.5, h - 1.5), QPointF(w - 1.5, h - 1.5));
  p.save();
  // Centres the 25 x 25 square. A 26 x 26 button shifts it by half a pixel both ways, a 25 x 26
  // one only downwards. The save and restore around it keep the shift from moving the frame.
  p.translate((w - 25) / 2.0, (h - 25) / 2.0);
  draw(p);
  p.restore();
  // Antialiasing is turned off so that the frame fills the outermost pixels solidly. Being drawn
  // last, it also covers whatever a pictogram left on the edge.
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QPen(kInk, 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(0, 0, w - 1, h - 1);
  return image;
}

// The points describe an arrow to the left with its tip at x = 4. For the right one each x becomes
// 25 - x, which puts the tip at 21, so both share one outline.
void stepArrow(QPainter& p, bool right) {
  QPolygonF a;
  a << QPointF(4, 12.5) << QPointF(12, 4.5) << QPointF(12, 9) << QPointF(21, 9) << QPointF(21, 16) << QPointF(12, 16)
    << QPointF(12, 20.5);
  if (right)
    for (QPointF& q : a) q.setX(25 - q.x());
  p.setPen(ink(1.2));
  p.setBrush(lit(QRectF(4, 4, 17, 17), QColor(0xf6, 0xee, 0xd8), 110, 125));
  p.drawPolygon(a);
}

// The shield is drawn twice: a full one in gold, then a smaller one in the field colour, which
// leaves a gold rim about 2 units wide. The boss sits 42% of the way down, where the shield is
// still broad.
void shieldPicto(QPainter& p, const QRectF& r, QColor field) {
  const QPainterPath s = heater(r);
  p.setPen(ink(1.2));
  p.setBrush(lit(r, kGold, 140, 130));
  p.drawPath(s);
  const QPainterPath inner = heater(r.adjusted(2, 2, -2, -2.2));
  p.setPen(Qt::NoPen);
  p.setBrush(lit(r, field, 140, 140));
  p.drawPath(inner);
  p.setBrush(kGold.lighter(120));
  p.setPen(ink(0.8));
  p.drawEllipse(QPointF(r.center().x(), r.top() + r.height() * 0.42), 1.8, 1.8);
}

// The hammer is drawn lying along the x axis, with the handle's end at the origin, and the painter
// is moved and turned to fit the two given points.
void hammer(QPainter& p, QPointF end, QPointF head) {
  p.save();
  const QLineF axis(end, head);
  p.translate(end);
  // QLineF measures angles counter-clockwise while the painter rotates clockwise, hence the minus.
  // From (3.5, 22.5) to (14.5, 10) the angle is about 48.7 degrees and the length about 16.7, so
  // the handle rises to the right.
  p.rotate(-axis.angle());
  const qreal len = axis.length();
  p.setPen(ink(1));
  p.setBrush(kWood);
  p.drawRect(QRectF(0, -1.3, len, 2.6));
  p.setBrush(lit(QRectF(len - 3.5, -6, 7, 12), kSteel, 150, 140));
  p.drawRoundedRect(QRectF(len - 3.5, -6, 7, 12), 1, 1);
  p.restore();
}

void wave(QPainter& p) {
  // A curling crest over two swells.
  QPainterPath crest;
  // The outline climbs from the lower left to the top at (15, 5.5), curls over to (21, 12), turns
  // back under itself to (14.5, 12) and runs out to the right. The straight lines close it with a
  // base from y = 17 to 20.
  crest.moveTo(2.5, 17);
  crest.cubicTo(6, 12, 9, 6, 15, 5.5);
  crest.cubicTo(20, 5, 22.5, 9, 21, 12);
  crest.cubicTo(19.5, 9.5, 16, 9, 14.5, 12);
  crest.cubicTo(13.5, 14, 15, 17, 19, 17);
  crest.lineTo(22.5, 17);
  crest.lineTo(22.5, 20);
  crest.lineTo(2.5, 20);
  crest.closeSubpath();
  p.setPen(ink(1));
  QLinearGradient g(0, 5, 0, 20);
  g.setColorAt(0, QColor(0xf2, 0xfa, 0xff));
  g.setColorAt(1, QColor(0x7c, 0xc4, 0xee));
  p.setBrush(g);
  p.drawPath(crest);
  p.setPen(QPen(QColor(0xf2, 0xfa, 0xff), 1.3, Qt::SolidLine, Qt::RoundCap));
  QPainterPath swell;
  swell.moveTo(3, 22.2);
  swell.cubicTo(6, 20.8, 8, 20.8, 10.5, 22.2);
  swell.cubicTo(13, 23.6, 15, 23.6, 17.5, 22.2);
  swell.cubicTo(19.5, 21, 21, 21, 22.5, 22);
  // The swell is an open line. With the crest's brush still set, drawPath would close it and fill
  // the area between.
  p.setBrush(Qt::NoBrush);
  p.drawPath(swell);
}

void bolt(QPainter& p) {
  QPolygonF b;
  b << QPointF(14.5, 2) << QPointF(6, 14) << QPointF(11.5, 14) << QPointF(8, 24) << QPointF(19, 10) << QPointF(13, 10)
    << QPointF(17.5, 2);
  p.setPen(ink(1.2));
  QLinearGradient g(6, 2, 19, 24);
  // The gradient runs along the bolt from its top to its point, pale at first and deeper below.
  g.setColorAt(0, QColor(0xff, 0xfb, 0xd0));
  g.setColorAt(1, kFlash.darker(110));
  p.setBrush(g);
  p.drawPolygon(b);
}

// A stone has seven corners at equal angles, each pulled in or out by a fixed factor, so the
// picture comes out the same on each run. The turn, in degrees, makes copies of this one shape
// look different.
void rock(QPainter& p, QPointF c, qreal r, qreal turn) {
  QPolygonF stone;
  const qreal k[7] = {1.0, 0.8, 1.05, 0.85, 1.0, 0.75, 0.95};
  for (int i = 0; i < 7; ++i) {
    // With centre (12, 18.5), radius 4.8 and no turn, the first corner is (16.8, 18.5). The
    // second, 51.4 degrees on with factor 0.8, is about (14.4, 21.5), below the first because y
    // grows downwards.
    const qreal a = (turn + i * 360.0 / 7) * M_PI / 180;
    stone << c + QPointF(std::cos(a) * r * k[i], std::sin(a) * r * k[i]);
  }
  p.setPen(ink(1));
  p.setBrush(litRound(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), QColor(0xa8, 0x8e, 0x6e), 150, 150));
  p.drawPolygon(stone);
}

void rocks(QPainter& p) {
  p.setPen(QPen(QColor(0xdd, 0xe8, 0xff), 1, Qt::SolidLine, Qt::RoundCap));
  // Three streaks end just above the three smaller stones to show them falling. The largest stone
  // has none.
  for (const QLineF& l : {QLineF(6, 2, 6, 6.5), QLineF(14.5, 2, 14.5, 5), QLineF(19.5, 6, 19.5, 10)}) p.drawLine(l);
  rock(p, QPointF(6.5, 11), 3.6, 10);
  rock(p, QPointF(15, 9), 3.0, 40);
  rock(p, QPointF(12, 18.5), 4.8, 0);
  rock(p, QPointF(20, 16), 2.6, 25);
}

void fireball(QPainter& p) {
  // Tail of flame streaming up and right, the ball low left.
  QPainterPath flame;
  flame.moveTo(4, 15);
  flame.cubicTo(5, 9, 11, 7, 14, 4);
  flame.cubicTo(13.5, 7, 15, 7.5, 19, 3);
  flame.cubicTo(18.5, 6.5, 20, 8, 23, 7);
  flame.cubicTo(21, 10, 22, 12, 22, 15);
  flame.cubicTo(22, 20, 18, 23.5, 12.5, 23.5);
  flame.cubicTo(7.5, 23.5, 4, 20, 4, 15);
  p.setPen(ink(1));
  // The arguments are centre, radius and focal point. The focal point lies slightly left of and
  // below the centre, so the white heat sits low in the ball and the flame darkens towards its
  // tips.
  QRadialGradient g(QPointF(11.5, 16.5), 11, QPointF(11, 17));
  g.setColorAt(0, QColor(0xff, 0xfc, 0xe0));
  g.setColorAt(0.35, QColor(0xff, 0xd2, 0x3a));
  g.setColorAt(0.75, QColor(0xf0, 0x6a, 0x1a));
  g.setColorAt(1, QColor(0xb8, 0x28, 0x10));
  p.setBrush(g);
  p.drawPath(flame);
}

void cross(QPainter& p) {
  QPolygonF c;
  c << QPointF(9.5, 3.5) << QPointF(15.5, 3.5) << QPointF(15.5, 9.5) << QPointF(21.5, 9.5) << QPointF(21.5, 15.5)
    << QPointF(15.5, 15.5) << QPointF(15.5, 21.5) << QPointF(9.5, 21.5) << QPointF(9.5, 15.5) << QPointF(3.5, 15.5)
    << QPointF(3.5, 9.5) << QPointF(9.5, 9.5);
  // A wide pale stroke goes first, then the ink line and the green fill over it. Of its 3.2 units
  // about 1.1 stay visible outside the ink, a halo that parts the cross from the plate. Mitre
  // joins keep the corners square.
  p.setPen(QPen(QColor(0xfa, 0xf6, 0xe8), 3.2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPolygon(c);
  p.setPen(QPen(kInk, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  p.setBrush(lit(QRectF(3, 3, 19, 19), QColor(0x3a, 0xa0, 0x3a), 140, 130));
  p.drawPolygon(c);
}

void fistAndArrow(QPainter& p) {
  // A rising arrow over a clenched fist seen from the front.
  QPolygonF up;
  up << QPointF(12.5, 1.5) << QPointF(19, 8) << QPointF(15.5, 8) << QPointF(15.5, 12) << QPointF(9.5, 12)
     << QPointF(9.5, 8) << QPointF(6, 8);
  p.setPen(ink(1));
  p.setBrush(lit(QRectF(6, 1.5, 13, 11), QColor(0xd8, 0x3a, 0x2a), 140, 130));
  p.drawPolygon(up);
  const QRectF hand(5, 12.5, 15, 11);
  p.setBrush(lit(hand, kSkin, 120, 135));
  p.drawRoundedRect(hand, 3, 3);
  p.setPen(ink(0.9));
  // Three lines split the 15 units of the hand into four nearly equal fingers. They must come
  // before the thumb, which is laid over their lower ends.
  for (qreal x : {8.8, 12.5, 16.2}) p.drawLine(QPointF(x, 12.8), QPointF(x, 17));
  p.setBrush(lit(QRectF(5, 17, 11, 4.5), kSkin, 115, 125));
  p.drawRoundedRect(QRectF(4.5, 17, 11.5, 4.5), 2, 2);  // thumb across the fingers
}

// Drawn from back to front: the glow, the rays, then the shield. The glow's opacity falls to
// nothing at radius 12.5 and the ellipse stops at 12, so no hard edge shows.
void glowShield(QPainter& p) {
  QRadialGradient glow(QPointF(12.5, 12.5), 12.5);
  glow.setColorAt(0, QColor(255, 255, 240, 255));
  glow.setColorAt(0.6, QColor(255, 250, 210, 200));
  glow.setColorAt(1, QColor(255, 245, 200, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(glow);
  p.drawEllipse(QPointF(12.5, 12.5), 12, 12);
  p.setPen(QPen(QColor(255, 255, 245), 1.2, Qt::SolidLine, Qt::RoundCap));
  for (int i = 0; i < 8; ++i) {
    // Eight rays 45 degrees apart, offset by half a step so that none points straight up or
    // sideways.
    const qreal a = (i * 45 + 22.5) * M_PI / 180;
    p.drawLine(QPointF(12.5 + std::cos(a) * 9, 12.5 + std::sin(a) * 9),
               QPointF(12.5 + std::cos(a) * 11.5, 12.5 + std::sin(a) * 11.5));
  }
  shieldPicto(p, QRectF(7, 6, 11, 13.5), kMana);
}

void wingedBoot(QPainter& p) {
  QPainterPath wing;
  wing.moveTo(10, 9);
  wing.cubicTo(7, 3, 3, 1.5, 1, 2);
  wing.cubicTo(2.5, 4, 2.5, 5, 1.5, 6);
  wing.cubicTo(3.5, 6.5, 3.5, 8, 2, 9);
  wing.cubicTo(4.5, 9.5, 4.5, 11, 3.5, 12);
  wing.cubicTo(6.5, 12.5, 8, 12.5, 10, 13);
  wing.closeSubpath();
  QPainterPath boot;
  boot.moveTo(9, 3.5);
  boot.lineTo(16, 3.5);
  boot.lineTo(16, 13.5);
  boot.cubicTo(19, 14.5, 23, 15.5, 23, 19);
  boot.lineTo(23, 21);
  boot.lineTo(8.5, 21);
  boot.lineTo(8.5, 15);
  boot.closeSubpath();
  p.setPen(ink(1));
  p.setBrush(lit(QRectF(8, 3, 15, 18), QColor(0x9a, 0x5e, 0x2e), 140, 140));
  p.drawPath(boot);
  p.setBrush(kInk);
  p.drawRect(QRectF(8.5, 19.5, 14.5, 1.5));
  p.setBrush(QColor(0xfa, 0xf8, 0xf2));
  // The wing is drawn after the boot because its root at x = 10 overlaps the boot's back edge at
  // about x = 9.
  p.drawPath(wing);
  p.setPen(QPen(kGold.darker(130), 1));
  p.drawLine(QPointF(9, 5.5), QPointF(16, 5.5));
  // Speed lines.
  p.setPen(QPen(QColor(0xfa, 0xf4, 0xe0), 1.1, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(2, 16), QPointF(6.5, 16));
  p.drawLine(QPointF(3, 19), QPointF(6.5, 19));
}

void brokenPlate(QPainter& p) {
  // Two halves of an iron plate with a jagged gap, the blade running through the gap.
  QPolygonF left, right;
  // The inner edges of the two halves follow the same zigzag exactly 2 units apart: (12, 4) faces
  // (14, 4), and (13, 11) faces (15, 11). A point moved on one side needs the same move on the
  // other, or the gap changes width.
  left << QPointF(6, 4) << QPointF(12, 4) << QPointF(10.5, 8) << QPointF(13, 11) << QPointF(10.5, 14)
       << QPointF(12.5, 18) << QPointF(11.5, 21) << QPointF(6, 21);
  right << QPointF(14, 4) << QPointF(19.5, 4) << QPointF(19.5, 21) << QPointF(13.5, 21) << QPointF(14.5, 18)
        << QPointF(12.5, 14) << QPointF(15, 11) << QPointF(12.5, 8);
  p.setPen(ink(1));
  p.setBrush(lit(QRectF(6, 4, 14, 17), QColor(0x62, 0x68, 0x6e), 140, 140));
  p.drawPolygon(left);
  p.drawPolygon(right);
  p.setBrush(kInk);
  for (const QPointF& c : {QPointF(8, 6), QPointF(17.5, 6), QPointF(8, 19), QPointF(17.5, 19)})
    p.drawEllipse(c, 0.7, 0.7);
}

void target(QPainter& p, QPointF c, qreal r) {
  p.setPen(ink(1));
  const QColor rings[] = {QColor(0xf4, 0xee, 0xdc), QColor(0xc8, 0x34, 0x2a), QColor(0xf4, 0xee, 0xdc),
                          QColor(0xc8, 0x34, 0x2a)};
  // The discs are painted from the largest to the smallest, each covering the middle of the one
  // before. For radius 9.5 they measure 9.5, 7.125, 4.75 and 2.375. The pen is dropped after the
  // first, so only the outer edge has an ink line.
  for (int i = 0; i < 4; ++i) {
    p.setBrush(rings[i]);
    const qreal ri = r * (1.0 - i * 0.25);
    p.drawEllipse(c, ri, ri);
    p.setPen(Qt::NoPen);
  }
}

}  // namespace

void buttons(Outputs& out) {
  // Draws the picture at once and appends it to the outputs, so a pictogram passed by reference
  // need only live as long as the call.
  auto add = [&out](const char* name, int w, int h, QColor plate, const Pictogram& draw) {
    out.push_back({QString("data/art/%1.jpg").arg(name), button(w, h, plate, draw), 90});
  };
  // The plate colour marks the family of an action, so a new button should take the colour of its
  // group and not one of its own.
  const QColor moves = kSteel, blows = kBlood, shots = kLeaf, attack = kMana, support = kGold, potions = kParchment;

  add("back", 25, 25, moves, [](QPainter& p) { stepArrow(p, false); });
  add("forward", 26, 26, moves, [](QPainter& p) { stepArrow(p, true); });
  add("defend", 25, 25, moves, [](QPainter& p) {
    // Raised: tilted and lifted, with a motion mark below.
    p.save();
    // Turns the shield about its own centre: (12.5, 11.5) is the middle of the rectangle given
    // below. The painter applies the last step first, so the shield is moved to the origin, tilted
    // 12 degrees counter-clockwise and moved back.
    p.translate(12.5, 11.5);
    p.rotate(-12);
    p.translate(-12.5, -11.5);
    shieldPicto(p, QRectF(5.5, 3, 14, 17), kBlood);
    // Restored before the motion mark, which has to stay level.
    p.restore();
    p.setPen(QPen(kInk, 1.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 22.5), QPointF(17, 22.5));
  });

  add("attack", 25, 25, blows, [](QPainter& p) { sword(p, QPointF(4.5, 20.5), QPointF(21.5, 3.5), 3.4); });
  add("stun", 25, 25, blows, [](QPainter& p) {
    sword(p, QPointF(3.5, 21.5), QPointF(17.5, 7.5), 3.0);
    // Drawn after the sword, so the star covers the end of it.
    burst(p, QPointF(18.5, 6.5), 5.5, 2.4, 6, 0.9, 15);
  });
  add("pierce", 25, 25, blows, [](QPainter& p) {
    // The plate must come first for the sword to lie over it and pass across the gap.
    brokenPlate(p);
    sword(p, QPointF(1.5, 16.5), QPointF(23.5, 9), 2.8);
  });
  add("strongstun", 25, 25, blows, [](QPainter& p) {
    // Here the star comes before the hammer and surrounds its head; the other way round it would
    // hide the head.
    burst(p, QPointF(15, 9.5), 9.5, 4.2, 8, 1.0, 0);
    hammer(p, QPointF(3.5, 22.5), QPointF(14.5, 10));
  });

  add("shot", 25, 25, shots, [](QPainter& p) { arrow(p, QPointF(3, 22), QPointF(22.5, 2.5), 1.15); });
  add("preciseshot", 25, 25, shots, [](QPainter& p) {
    target(p, QPointF(14, 14), 9.5);
    // The arrow ends at (14.5, 14.5), within the innermost disc of the target centred on (14, 14).
    arrow(p, QPointF(1.5, 1.5), QPointF(14.5, 14.5), 1.0);
  });
  add("doubleshot", 25, 25, shots, [](QPainter& p) {
    arrow(p, QPointF(1.5, 15.5), QPointF(15.5, 1.5), 1.0);
    // The same arrow as above, moved by 8 units right and down, so the two fly side by side.
    arrow(p, QPointF(9.5, 23.5), QPointF(23.5, 9.5), 1.0);
  });
  add("doublestunshot", 25, 25, shots, [](QPainter& p) {
    arrow(p, QPointF(1.5, 17.5), QPointF(13, 6), 0.95);
    arrow(p, QPointF(7.5, 23.5), QPointF(19, 12), 0.95);
    burst(p, QPointF(18.5, 6), 5.5, 2.4, 6, 0.9, 15);
  });

  // The functions that need no further arguments are passed directly, since they already have the
  // form of a pictogram.
  add("drowning", 25, 25, attack, wave);
  add("lightning", 25, 26, attack, bolt);
  add("rockfall", 25, 25, attack, rocks);
  add("fireball", 25, 25, attack, fireball);

  add("healing", 25, 25, support, cross);
  add("strengthening", 25, 25, support, fistAndArrow);
  add("protection", 25, 25, support, glowShield);
  add("haste", 25, 25, support, wingedBoot);

  // The two potions share one flask shape and size and differ only in the colour of the liquid.
  add("healpotion", 25, 25, potions, [](QPainter& p) { flask(p, QRectF(5.5, 2.5, 14, 20), QColor(0xc8, 0x20, 0x20)); });
  add("manapotion", 25, 25, potions, [](QPainter& p) { flask(p, QRectF(5.5, 2.5, 14, 20), QColor(0x20, 0x50, 0xd0)); });
}

}  // namespace art
