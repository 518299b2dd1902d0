// SPDX-License-Identifier: GPL-3.0-or-later
// The 90 x 90 portraits of the bundled characters: a bust on parchment in a dark frame.
#include <cmath>
#include <functional>

#include "paint.h"
#include "pictures.h"

namespace art {
namespace {

// Paints the character portraits. portraits() runs through a table of names and functions; each
// function makes a parchment canvas, paints one bust with absolute coordinates, ends its painter
// and adds the frame. The order of drawing does the work of depth: shoulders, ears and horns come
// early, and heads, helmets or hands then cover their ends. Many shapes are built once and
// mirrored about x 45, the middle of the picture, by a side of -1 or 1. kPen is the outline width
// when fill() gets none.
constexpr qreal kPen = 1.4;

// Joins the points with straight lines and back to the first one, so the outline has no gap. An
// empty list gives an empty path.
QPainterPath closedPath(std::initializer_list<QPointF> points) {
  QPainterPath path;
  bool first = true;
  for (const QPointF& q : points) {
    if (first)
      path.moveTo(q);
    else
      path.lineTo(q);
    first = false;
  }
  path.closeSubpath();
  return path;
}

// Pass a pen of 0 for a shape that should blend in without an outline. Pen and brush remain set,
// so later direct drawing must set what it needs.
void fill(QPainter& p, const QPainterPath& path, const QBrush& brush, qreal pen = kPen) {
  p.setPen(pen > 0 ? ink(pen) : QPen(Qt::NoPen));
  p.setBrush(brush);
  p.drawPath(path);
}

// A bust mirrored about x 45; top is the height at the neck and spread is half the width at the
// base. shoulders(60, 38) reaches from x 7 to 83. The base is at y 92, below the 90 high picture,
// so its bottom outline stays out of sight.
QPainterPath shoulders(qreal top, qreal spread) {
  QPainterPath s;
  s.moveTo(45 - spread, 92);
  s.cubicTo(45 - spread, top + 8, 45 - spread * 0.55, top, 45, top);
  s.cubicTo(45 + spread * 0.55, top, 45 + spread, top + 8, 45 + spread, 92);
  s.closeSubpath();
  return s;
}

// gap is the distance of each eye from the middle. Both white glints sit up and to the left, not
// mirrored, because the light comes from one side. The painter is left without a pen.
void eyes(QPainter& p, qreal y, qreal gap, qreal r = 1.8, QColor iris = kInk) {
  p.setPen(Qt::NoPen);
  p.setBrush(iris);
  p.drawEllipse(QPointF(45 - gap, y), r, r);
  p.drawEllipse(QPointF(45 + gap, y), r, r);
  p.setBrush(QColor(255, 255, 255, 200));
  p.drawEllipse(QPointF(45 - gap - r * 0.35, y - r * 0.35), r * 0.35, r * 0.35);
  p.drawEllipse(QPointF(45 + gap - r * 0.35, y - r * 0.35), r * 0.35, r * 0.35);
}

// A positive slant lowers the inner ends and looks stern or angry; 0 is level. The goblin's y
// 35.5, gap 8 and slant 2 put the left brow from (33, 33.5) to (40, 37.5). The pen stays set for
// the caller.
void brows(QPainter& p, qreal y, qreal gap, qreal slant, QColor colour = kInk, qreal width = 1.6) {
  p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(45 - gap - 4, y - slant), QPointF(45 - gap + 3, y + slant));
  p.drawLine(QPointF(45 + gap + 4, y - slant), QPointF(45 + gap - 3, y + slant));
}

QImage warrior() {
  QImage image = portraitCanvas();
  QPainter p;
  begin(p, image);
  // Mail shirt with pauldrons.
  const QPainterPath body = shoulders(60, 38);
  fill(p, body, lit(QRectF(7, 60, 76, 30), QColor(0x78, 0x80, 0x88)));
  p.save();
  // Keeps the links within the shirt. The restore() after the loop lifts the clip, or the face and
  // helmet would be cut to the shoulders as well.
  p.setClipPath(body);
  p.setPen(QPen(QColor(0x4a, 0x50, 0x58), 0.8));
  p.setBrush(Qt::NoBrush);
  // y / 3 goes 20, 21, 22 and so on, so its parity changes with each row. Rows begin at x 6 and x
  // 4 in turn, half a link apart.
  for (int y = 62; y < 92; y += 3)
    for (int x = (y / 3) % 2 ? 4 : 6; x < 88; x += 4) p.drawArc(QRectF(x, y, 4, 4), 180 * 16, 180 * 16);
  p.restore();
  for (int side : {-1, 1}) {
    QPainterPath pad;
    pad.addEllipse(QPointF(45 + side * 27, 70), 15, 10);
    // Each pad gets its own gradient box, so both are lit from their own upper left.
    fill(p, pad, lit(QRectF(45 + side * 27 - 15, 60, 30, 20), kSteel, 150, 150));
  }
  // Face and beard.
  QPainterPath face;
  face.addEllipse(QPointF(45, 46), 12.5, 15);
  fill(p, face, lit(QRectF(32, 31, 26, 30), kSkin, 115, 125));
  const QPainterPath beard = closedPath({QPointF(33, 48), QPointF(38, 52), QPointF(52, 52), QPointF(57, 48),
                                         QPointF(55, 60), QPointF(45, 67), QPointF(35, 60)});
  // The beard is drawn over the face and hides the chin. The mouth line must follow it to be seen.
  fill(p, beard, QColor(0x7a, 0x4a, 0x24));
  eyes(p, 46, 5.5);
  brows(p, 42, 5.5, 0.8);
  p.setPen(QPen(kInk, 1.2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(41.5, 56), QPointF(48.5, 56));
  // Helmet: dome, brow band, nose guard and cheek guards.
  QPainterPath dome;
  // The dome reaches down to y 42 so that the brow band, y 37 to 43, covers its lower edge.
  dome.moveTo(29.5, 42);
  dome.cubicTo(27, 13, 63, 13, 60.5, 42);
  dome.closeSubpath();
  fill(p, dome, lit(QRectF(28, 16, 34, 26), kSteel, 160, 150));
  p.setPen(QPen(QColor(255, 255, 255, 150), 2, Qt::SolidLine, Qt::RoundCap));
  p.drawArc(QRectF(33, 21, 18, 20), 100 * 16, 60 * 16);
  for (int side : {-1, 1}) {
    // The guards start at y 40, under the band drawn after them, and so seem to hang from inside
    // the helmet.
    const QPainterPath guard = closedPath({QPointF(45 + side * 16.5, 40), QPointF(45 + side * 11, 40),
                                           QPointF(45 + side * 10.5, 52), QPointF(45 + side * 15, 55)});
    fill(p, guard, lit(QRectF(28, 40, 34, 15), kSteel, 130, 140));
  }
  QPainterPath band;
  band.addRoundedRect(QRectF(28, 37, 34, 6), 2, 2);
  fill(p, band, lit(QRectF(28, 37, 34, 6), kSteel.darker(110), 140, 140));
  QPainterPath nasal;
  // Starting at x 43.3 with a width of 3.4 centres the nose guard on x 45. It lies over the band
  // and the face.
  nasal.addRoundedRect(QRectF(43.3, 40, 3.4, 14), 1.2, 1.2);
  fill(p, nasal, lit(QRectF(43, 40, 4, 14), kSteel, 140, 140));
  p.setPen(Qt::NoPen);
  p.setBrush(kInk);
  // The rivets sit on the middle line of the band and leave the centre free for the nose guard.
  for (qreal x : {32.0, 38.0, 52.0, 58.0}) p.drawEllipse(QPointF(x, 40), 0.9, 0.9);
  // The painter has to end here because portraitFrame() opens its own on the same image.
  p.end();
  portraitFrame(image);
  return image;
}

QImage archer() {
  QImage image = portraitCanvas();
  QPainter p;
  begin(p, image);
  const QColor cloak = kLeaf.darker(115);
  fill(p, shoulders(58, 36), lit(QRectF(9, 58, 72, 32), cloak, 130, 140));
  // Hood with its pointed top, the face in its shadow.
  QPainterPath hood;
  hood.moveTo(21, 76);
  hood.cubicTo(16, 50, 24, 24, 50, 7);
  hood.cubicTo(52, 16, 60, 20, 66, 32);
  hood.cubicTo(72, 46, 71, 62, 69, 76);
  // The curve returns to its starting point, so the hood is closed without a further call.
  hood.cubicTo(55, 70, 35, 70, 21, 76);
  fill(p, hood, lit(QRectF(16, 7, 56, 69), kLeaf, 145, 140));
  QPainterPath opening;
  // The opening is larger than the face and centred 3 higher. This leaves 6.5 of dark above the
  // face but only 0.5 below the chin, which gives the shadow of the hood.
  opening.addEllipse(QPointF(45, 50), 13.5, 16.5);
  fill(p, opening, QColor(0x1e, 0x2a, 0x16));
  QPainterPath face;
  face.addEllipse(QPointF(45, 53), 10.5, 13);
  // Runs from the top of the face at y 40 to its bottom at y 66, from dark skin to plain skin.
  QLinearGradient shade(0, 40, 0, 66);
  shade.setColorAt(0, kSkin.darker(190));
  shade.setColorAt(0.45, kSkin.darker(120));
  shade.setColorAt(1, kSkin);
  // No outline here, so that the forehead melts into the shadow.
  fill(p, face, shade, 0);
  // A pale iris instead of the default ink, which would hardly show on the darkened skin.
  eyes(p, 50, 4.5, 1.6, QColor(0xf0, 0xe0, 0xa0));
  p.setPen(QPen(kInk, 1.1, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(42, 60), QPointF(48, 60));
  // The bow held upright on the left, its string to the right of the stave.
  p.setPen(QPen(QColor(0xf0, 0xea, 0xd8), 1));
  p.drawLine(QPointF(19, 8), QPointF(19, 86));
  QPainterPath stave;
  stave.moveTo(19, 8);
  // The stave starts and ends at the ends of the string, (19, 8) and (19, 86). If one moves, the
  // other must too.
  stave.cubicTo(4, 26, 4, 68, 19, 86);
  QPainterPathStroker stroker;
  stroker.setWidth(4);
  stroker.setCapStyle(Qt::RoundCap);
  // The curve is first widened to an area 4 wide, so that it can have a wood gradient and an ink
  // edge.
  fill(p, stroker.createStroke(stave), lit(QRectF(6, 8, 14, 78), QColor(0x9a, 0x64, 0x30), 140, 140), 1.1);
  QPainterPath grip;
  // The stave's middle is at about (7.75, 47), which this grip encloses.
  grip.addRoundedRect(QRectF(6.5, 42, 5, 10), 1.5, 1.5);
  fill(p, grip, kLeather, 1.1);
  p.end();
  portraitFrame(image);
  return image;
}

QImage mage() {
  QImage image = portraitCanvas();
  QPainter p;
  begin(p, image);
  const QPainterPath robe = shoulders(60, 36);
  fill(p, robe, lit(QRectF(9, 60, 72, 30), kMana.darker(115), 140, 140));
  p.setPen(QPen(kGold, 2.5));
  // The gold trim runs past the lower edge. Its upper part disappears under the beard.
  p.drawLine(QPointF(45, 62), QPointF(45, 92));
  QPainterPath face;
  face.addEllipse(QPointF(45, 47), 11, 13);
  fill(p, face, lit(QRectF(34, 34, 22, 26), kSkin, 115, 125));
  // Long white beard and moustache.
  const QPainterPath beard =
      closedPath({QPointF(33, 49), QPointF(40, 55), QPointF(50, 55), QPointF(57, 49), QPointF(57, 62), QPointF(52, 76),
                  QPointF(45, 87), QPointF(38, 76), QPointF(33, 62)});
  fill(p, beard, lit(QRectF(33, 49, 24, 38), QColor(0xe8, 0xe8, 0xe4), 110, 125));
  p.setPen(QPen(QColor(0xb0, 0xb0, 0xac), 0.9));
  // The strands draw together towards the tip by 0.3 of their distance from the middle: 40 ends at
  // 41.5 and 50 at 48.5.
  for (qreal x : {40.0, 45.0, 50.0}) p.drawLine(QPointF(x, 60), QPointF(x + (45 - x) * 0.3, 78));
  eyes(p, 46, 5);
  brows(p, 42.5, 5, 0.8, QColor(0xf0, 0xf0, 0xec), 2.2);
  // Pointed hat with a wide brim, its tip bent over.
  QPainterPath cone;
  // The cone leans right to its tip at (60, 3). Its flat base at y 36 is hidden by the brim, which
  // also covers the top of the face, so the hat comes after the head.
  cone.moveTo(27, 36);
  cone.cubicTo(34, 27, 44, 14, 60, 3);
  cone.cubicTo(58, 13, 58, 26, 63, 36);
  cone.closeSubpath();
  fill(p, cone, lit(QRectF(27, 3, 36, 33), kMana, 150, 140));
  QPainterPath brim;
  brim.addEllipse(QPointF(45, 37), 27, 5.5);
  fill(p, brim, lit(QRectF(18, 31, 54, 12), kMana, 140, 150));
  p.setPen(ink(0.8));
  p.setBrush(kGold.lighter(120));
  p.drawPolygon(star(QPointF(44, 26), 4, 1.7, 5));
  // The star nearer the tip is smaller and turned by 20 degrees to go with the bend.
  p.drawPolygon(star(QPointF(53, 15), 2.6, 1.1, 5, 20));
  p.end();
  portraitFrame(image);
  return image;
}

QImage monk() {
  QImage image = portraitCanvas();
  QPainter p;
  begin(p, image);
  const QColor robe(0x8a, 0x62, 0x3c);
  fill(p, shoulders(58, 37), lit(QRectF(8, 58, 74, 32), robe, 130, 140));
  // Neck in a V-shaped opening of the robe.
  QPainterPath neck = closedPath({QPointF(37, 52), QPointF(53, 52), QPointF(52, 62), QPointF(45, 72), QPointF(38, 62)});
  // Slightly darker than the head, so the chin stands out against the neck.
  fill(p, neck, kSkin.darker(110));
  p.setPen(QPen(robe.darker(150), 1.2));
  p.drawLine(QPointF(45, 72), QPointF(45, 92));
  // Shaven head with ears and a shine.
  for (int side : {-1, 1}) {
    QPainterPath ear;
    // The ear's centre is 14.5 from the middle and the head is 14 wide to each side, so the head
    // drawn next hides almost the inner half.
    ear.addEllipse(QPointF(45 + side * 14.5, 44), 3, 4.5);
    fill(p, ear, kSkin.darker(108));
  }
  QPainterPath head;
  head.addEllipse(QPointF(45, 40), 14, 17.5);
  fill(p, head, litRound(QRectF(31, 22, 28, 35), kSkin, 118, 128));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 150));
  p.drawEllipse(QPointF(39, 28), 4.5, 2.8);
  // Calm closed eyes.
  p.setPen(QPen(kInk, 1.3, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  // The lower half of a flat ellipse makes a lid that curves down, which reads as a closed eye.
  p.drawArc(QRectF(36, 40, 6, 4), 180 * 16, 180 * 16);
  p.drawArc(QRectF(48, 40, 6, 4), 180 * 16, 180 * 16);
  // The nose and mouth on the next two lines have no pen of their own and use the brown one that
  // brows() leaves set. Keep this call before them.
  brows(p, 38, 6, 0, QColor(0x6a, 0x4a, 0x30), 1.3);
  p.drawLine(QPointF(45, 44), QPointF(44, 49));
  // Goes from 200 to 340 degrees through the bottom of the ellipse, so the mouth curves up at its
  // ends.
  p.drawArc(QRectF(41, 49, 8, 4), 200 * 16, 140 * 16);
  // The staff in front of the right shoulder, and the hand holding it.
  QPainterPath staff;
  // The staff runs to y 92, past the lower edge. The hand is drawn later and is wider, x 65 to 79
  // against 69 to 75, so it seems to close around the wood.
  staff.addRoundedRect(QRectF(69, 6, 6, 86), 3, 3);
  fill(p, staff, lit(QRectF(69, 6, 6, 86), kWood, 150, 140));
  QPainterPath knob;
  knob.addEllipse(QPointF(72, 8), 5, 5);
  fill(p, knob, litRound(QRectF(67, 3, 10, 10), kWood, 150, 140));
  QPainterPath hand;
  hand.addRoundedRect(QRectF(65, 66, 14, 10), 4, 4);
  fill(p, hand, lit(QRectF(65, 66, 14, 10), kSkin, 115, 125));
  p.setPen(ink(0.9));
  for (qreal y : {69.0, 72.5}) p.drawLine(QPointF(70, y), QPointF(78, y));
  p.end();
  portraitFrame(image);
  return image;
}

QImage rat() {
  QImage image = portraitCanvas();
  QPainter p;
  begin(p, image);
  const QColor fur(0x7c, 0x74, 0x6c), pink(0xe8, 0xa0, 0xa0);
  // Tail curling up on the right.
  QPainterPath tail;
  // The tail's root lies inside the ellipse of the body, which is painted over it.
  tail.moveTo(74, 78);
  tail.cubicTo(88, 76, 90, 58, 80, 44);
  tail.cubicTo(76, 38, 80, 30, 84, 28);
  QPainterPathStroker stroker;
  stroker.setWidth(3.2);
  stroker.setCapStyle(Qt::RoundCap);
  fill(p, stroker.createStroke(tail), pink, 1.0);
  // Hunched body.
  QPainterPath body;
  body.addEllipse(QPointF(56, 64), 26, 21);
  fill(p, body, litRound(QRectF(30, 43, 52, 42), fur, 140, 140));
  // Head in profile, snout to the left.
  QPainterPath head;
  head.moveTo(9, 54);
  head.cubicTo(14, 42, 28, 32, 42, 34);
  head.cubicTo(54, 36, 58, 50, 52, 60);
  head.cubicTo(44, 68, 24, 64, 9, 57);
  // Closes the snout with a short upright edge from (9, 57) to (9, 54). The nose is drawn over it
  // later.
  head.closeSubpath();
  fill(p, head, litRound(QRectF(9, 32, 50, 34), fur, 140, 140));
  // Round ear.
  QPainterPath ear;
  ear.addEllipse(QPointF(44, 31), 9, 9.5);
  fill(p, ear, fur.lighter(110));
  QPainterPath inner;
  inner.addEllipse(QPointF(44.5, 31.5), 5.5, 6);
  // The inner ear has no outline, so only the outer ear has an ink edge.
  fill(p, inner, pink, 0);
  // Eye, nose, teeth and whiskers.
  p.setPen(Qt::NoPen);
  p.setBrush(kInk);
  p.drawEllipse(QPointF(30, 45), 2.6, 2.6);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(29.2, 44.2), 0.8, 0.8);
  QPainterPath nose;
  nose.addEllipse(QPointF(9.5, 55), 2.8, 2.4);
  fill(p, nose, pink.darker(115), 1.0);
  QPainterPath tooth;
  tooth.addRect(QRectF(15, 59, 3, 4.5));
  fill(p, tooth, QColor(0xfa, 0xf6, 0xe0), 0.9);
  p.setPen(QPen(kInk, 0.8));
  // The left whiskers fan out from one point to y 48, 53.6 and 59.2.
  for (qreal dy : {-5.0, -1.0, 3.0}) p.drawLine(QPointF(14, 55), QPointF(2, 55 + dy * 1.4));
  // The right ones are lifted by 6 and end at y 44.2, 49 and 53.8, so they sweep back over the
  // cheek.
  for (qreal dy : {-4.0, 0.0, 4.0}) p.drawLine(QPointF(15, 55), QPointF(24, 55 + dy * 1.2 - 6));
  // Front paws.
  p.setPen(ink(1));
  p.setBrush(pink);
  p.drawEllipse(QPointF(34, 80), 4, 2.6);
  p.drawEllipse(QPointF(45, 82), 4, 2.6);
  p.end();
  portraitFrame(image);
  return image;
}

QImage wolf() {
  QImage image = portraitCanvas();
  QPainter p;
  begin(p, image);
  const QColor fur(0x76, 0x7c, 0x84), pale(0xcc, 0xcc, 0xc6);
  // Ruff and shoulders.
  QPainterPath ruff =
      closedPath({QPointF(6, 92), QPointF(10, 70), QPointF(18, 74), QPointF(22, 62), QPointF(30, 68), QPointF(45, 60),
                  QPointF(60, 68), QPointF(68, 62), QPointF(72, 74), QPointF(80, 70), QPointF(84, 92)});
  // The jagged top edge makes tufts of fur. The head covers its middle, so only the outer tufts
  // show.
  fill(p, ruff, lit(QRectF(6, 60, 78, 32), fur.darker(110), 130, 140));
  // Tall pointed ears.
  for (int side : {-1, 1}) {
    QPainterPath ear =
        closedPath({QPointF(45 + side * 22, 38), QPointF(45 + side * 26, 4), QPointF(45 + side * 6, 24)});
    // The box spans both ears, x 19 to 71, so the left ear is lighter than the right. The head
    // comes later and covers the lower ends.
    fill(p, ear, lit(QRectF(19, 4, 52, 34), fur, 130, 140));
    QPainterPath in =
        closedPath({QPointF(45 + side * 20, 32), QPointF(45 + side * 23.5, 11), QPointF(45 + side * 11, 25)});
    fill(p, in, QColor(0x4a, 0x3a, 0x36), 0);
  }
  QPainterPath head;
  head.moveTo(27, 24);
  head.cubicTo(38, 17, 52, 17, 63, 24);
  head.cubicTo(74, 32, 77, 46, 71, 56);
  head.lineTo(56, 77);
  head.quadTo(45, 83, 34, 77);
  head.lineTo(19, 56);
  head.cubicTo(13, 46, 16, 32, 27, 24);
  fill(p, head, litRound(QRectF(15, 18, 62, 64), fur, 140, 140));
  // Pale cheeks and muzzle.
  QPainterPath muzzle = closedPath({QPointF(37, 48), QPointF(45, 44), QPointF(53, 48), QPointF(57, 66), QPointF(52, 78),
                                    QPointF(45, 80), QPointF(38, 78), QPointF(33, 66)});
  // Pale fur without an outline passes into the grey; an ink edge would look like a mask.
  fill(p, muzzle, lit(QRectF(33, 44, 24, 36), pale, 110, 120), 0);
  for (int side : {-1, 1}) {
    QPainterPath cheek =
        closedPath({QPointF(45 + side * 26, 52), QPointF(45 + side * 16, 56), QPointF(45 + side * 20, 64)});
    fill(p, cheek, pale, 0);
  }
  // Nose, mouth, slanted yellow eyes.
  QPainterPath nose = closedPath({QPointF(39.5, 66), QPointF(50.5, 66), QPointF(45, 72)});
  fill(p, nose, kInk, 1.6);
  p.setPen(QPen(kInk, 1.2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(45, 72), QPointF(45, 76));
  p.drawLine(QPointF(45, 76), QPointF(40, 78));
  p.drawLine(QPointF(45, 76), QPointF(50, 78));
  for (int side : {-1, 1}) {
    // The inner corner is at y 46 and the outer one at y 42, which gives the slant. On the left
    // side that is (40.5, 46) and (30, 42).
    QPainterPath eye = closedPath({QPointF(45 + side * 4.5, 46), QPointF(45 + side * 9, 42.5),
                                   QPointF(45 + side * 15, 42), QPointF(45 + side * 11, 47)});
    fill(p, eye, QColor(0xf2, 0xc0, 0x30), 1.2);
    // fill() has just set an ink pen for the eye, so it must be switched off again before the
    // pupil.
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawEllipse(QPointF(45 + side * 10, 44.5), 1, 1.8);
  }
  p.end();
  portraitFrame(image);
  return image;
}

QImage goblin() {
  QImage image = portraitCanvas();
  QPainter p;
  begin(p, image);
  const QColor skin(0x84, 0xa8, 0x3e);
  fill(p, shoulders(64, 30), lit(QRectF(15, 64, 60, 26), QColor(0x7a, 0x5a, 0x38), 130, 140));
  p.setPen(ink(1));
  p.setBrush(Qt::NoBrush);
  // The remainder varies where the creases begin: 26 and 38 give 2 and start at y 74, 52 and 64
  // give 1 and start at y 73. They run out below the picture.
  for (qreal x : {26.0, 38.0, 52.0, 64.0}) p.drawLine(QPointF(x, 72 + (int(x) % 3)), QPointF(x + 3, 92));
  // Long ears reaching out to the sides.
  for (int side : {-1, 1}) {
    // The ears reach x 3 and 87, right into the frame. Their inner ends lie under the head, which
    // is drawn after them.
    QPainterPath ear =
        closedPath({QPointF(45 + side * 15, 36), QPointF(45 + side * 42, 22), QPointF(45 + side * 16, 50)});
    fill(p, ear, lit(QRectF(3, 22, 84, 28), skin, 130, 140));
    QPainterPath in =
        closedPath({QPointF(45 + side * 18, 39), QPointF(45 + side * 36, 26), QPointF(45 + side * 18, 46)});
    fill(p, in, skin.darker(130), 0);
  }
  QPainterPath head;
  head.moveTo(45, 20);
  head.cubicTo(60, 20, 65, 32, 63, 46);
  head.cubicTo(62, 60, 54, 70, 45, 72);
  head.cubicTo(36, 70, 28, 60, 27, 46);
  head.cubicTo(25, 32, 30, 20, 45, 20);
  fill(p, head, litRound(QRectF(25, 20, 40, 52), skin, 135, 140));
  // Yellow eyes with red pupils under angry brows.
  for (int side : {-1, 1}) {
    QPainterPath eye;
    eye.addEllipse(QPointF(45 + side * 8, 40), 4.2, 3.4);
    fill(p, eye, QColor(0xf2, 0xe0, 0x40), 1.1);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xb0, 0x10, 0x10));
    // The pupils sit 7 from the middle while the eyes sit 8, so the goblin looks slightly inwards.
    p.drawEllipse(QPointF(45 + side * 7, 40.5), 1.5, 1.5);
  }
  brows(p, 35.5, 8, 2, kInk, 2);
  // Long hooked nose.
  QPainterPath nose;
  // Starts between the eyes and must follow them, as it overlaps their inner side.
  nose.moveTo(43, 40);
  nose.cubicTo(46, 44, 53, 52, 52, 58);
  nose.cubicTo(49, 59, 45, 57, 42, 55);
  nose.closeSubpath();
  fill(p, nose, lit(QRectF(42, 40, 11, 19), skin.darker(105), 130, 140), 1.1);
  // Wide grin with pointed teeth.
  QPainterPath mouth;
  mouth.moveTo(32, 57);
  mouth.quadTo(45, 74, 58, 57);
  // The upper lip returns between the same corners with a flatter curve. In the middle the lips
  // are at y 60 and 65.5, so the grin is a crescent.
  mouth.quadTo(45, 63, 32, 57);
  fill(p, mouth, QColor(0x4a, 0x16, 0x12), 1.1);
  p.setPen(ink(0.7));
  p.setBrush(QColor(0xf6, 0xf0, 0xd0));
  for (qreal x : {37.0, 42.0, 48.0, 53.0}) {
    // Raises the teeth towards the corners along with the lip: x 42 and 48 give y 60, x 37 and 53
    // give y 59.5. Each tooth points down by 3.2.
    const qreal top = 60.3 - std::abs(x - 45) * 0.1;
    p.drawPolygon(QPolygonF({QPointF(x - 1.6, top), QPointF(x + 1.6, top), QPointF(x, top + 3.2)}));
  }
  p.end();
  portraitFrame(image);
  return image;
}

QImage orc() {
  QImage image = portraitCanvas();
  QPainter p;
  begin(p, image);
  const QColor skin(0x5e, 0x78, 0x44);
  // Massive shoulders in iron with spikes.
  fill(p, shoulders(58, 44), lit(QRectF(1, 58, 88, 32), QColor(0x5a, 0x44, 0x30), 130, 140));
  for (int side : {-1, 1}) {
    // The base of the spike, at y 64 and 66, lies within the shoulder pad drawn next, so the spike
    // seems to come out from behind it.
    QPainterPath spike =
        closedPath({QPointF(45 + side * 28, 64), QPointF(45 + side * 38, 50), QPointF(45 + side * 36, 66)});
    fill(p, spike, lit(QRectF(10, 50, 70, 16), kSteel, 140, 140));
    QPainterPath pad;
    pad.addEllipse(QPointF(45 + side * 31, 72), 13, 9);
    fill(p, pad, lit(QRectF(45 + side * 31 - 13, 63, 26, 18), QColor(0x70, 0x76, 0x7c), 150, 150));
  }
  // Small pointed ears.
  for (int side : {-1, 1}) {
    // The ear's base is 20 from the middle, inside the broad head that is drawn afterwards.
    QPainterPath ear =
        closedPath({QPointF(45 + side * 20, 40), QPointF(45 + side * 29, 33), QPointF(45 + side * 21, 51)});
    fill(p, ear, skin);
  }
  // Broad head with a heavy jaw.
  QPainterPath head;
  head.moveTo(25, 32);
  head.quadTo(45, 12, 65, 32);
  head.lineTo(69, 58);
  head.quadTo(67, 78, 45, 80);
  head.quadTo(23, 78, 21, 58);
  head.closeSubpath();
  fill(p, head, litRound(QRectF(21, 18, 48, 62), skin, 135, 145));
  // Black topknot.
  QPainterPath hair;
  // The topknot's base at y 24 is below the top of the skull, which is at y 22 in the middle. It
  // comes after the head so that the hair sits on it.
  hair.moveTo(40, 24);
  hair.cubicTo(40, 14, 44, 8, 52, 5);
  hair.cubicTo(50, 10, 52, 16, 50, 24);
  hair.closeSubpath();
  fill(p, hair, QColor(0x1e, 0x18, 0x14), 1.1);
  // Brow ridge over small red eyes.
  QPainterPath ridge;
  ridge.moveTo(26, 40);
  ridge.quadTo(45, 33, 64, 40);
  ridge.quadTo(45, 38, 26, 44);
  ridge.closeSubpath();
  fill(p, ridge, skin.darker(150), 1.1);
  // Drawn after the ridge, so the brow does not cover the eyes.
  eyes(p, 45, 8, 2, QColor(0xd0, 0x20, 0x10));
  // Flat nose.
  QPainterPath nose;
  nose.addEllipse(QPointF(45, 54), 6, 3.6);
  fill(p, nose, skin.darker(112), 1.1);
  p.setPen(Qt::NoPen);
  p.setBrush(kInk);
  p.drawEllipse(QPointF(42.5, 55), 1.1, 0.9);
  p.drawEllipse(QPointF(47.5, 55), 1.1, 0.9);
  // Mouth and two tusks rising from the lower jaw.
  p.setPen(QPen(kInk, 1.5, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  p.drawArc(QRectF(32, 60, 26, 12), 200 * 16, 140 * 16);
  for (int side : {-1, 1}) {
    QPainterPath tusk;
    // A tusk stands on y 70 and curves up to a tip at y 57; on the right its base runs from x 52.5
    // to 57 and the tip is at x 56. It follows the mouth line so that it stands in front of the
    // lip.
    tusk.moveTo(45 + side * 7.5, 70);
    tusk.quadTo(45 + side * 11.5, 64, 45 + side * 11, 57);
    tusk.quadTo(45 + side * 13, 64, 45 + side * 12, 70);
    tusk.closeSubpath();
    fill(p, tusk, lit(QRectF(30, 57, 30, 13), QColor(0xf4, 0xee, 0xd4), 110, 120), 1.1);
  }
  p.end();
  portraitFrame(image);
  return image;
}

QImage dragon() {
  QImage image = portraitCanvas();
  QPainter p;
  begin(p, image);
  const QColor scale(0xb0, 0x2c, 0x20), belly(0xe0, 0xb0, 0x5a);
  // A wing raised behind the neck.
  QPainterPath wing = closedPath({QPointF(62, 58), QPointF(78, 14), QPointF(86, 34), QPointF(88, 54), QPointF(80, 62)});
  fill(p, wing, QColor(0x7a, 0x20, 0x18));
  p.setPen(QPen(QColor(0x4a, 0x12, 0x0c), 1.1));
  // Two ribs run from the wing's tip towards the body and divide the skin. The neck, drawn later,
  // covers the wing's inner edge.
  p.drawLine(QPointF(78, 14), QPointF(70, 60));
  p.drawLine(QPointF(78, 14), QPointF(84, 56));
  // Horns swept back.
  for (const QPolygonF& horn : {QPolygonF({QPointF(54, 26), QPointF(84, 6), QPointF(60, 32)}),
                                QPolygonF({QPointF(60, 34), QPointF(88, 24), QPointF(62, 40)})}) {
    QPainterPath h;
    h.addPolygon(horn);
    // addPolygon does not close the path, and the horn's outline would otherwise miss one side.
    h.closeSubpath();
    fill(p, h, lit(QRectF(54, 6, 34, 34), QColor(0xe8, 0xdc, 0xb8), 110, 130), 1.1);
  }
  // Neck coming down to the lower right, head in profile facing left with jaws open.
  QPainterPath head;
  // Head, neck and both jaws are one outline. It runs over the brow and down the back of the neck,
  // leaves the picture at y 92, comes up the throat to the lower jaw and cuts in to the corner of
  // the mouth at (36, 55). The gap between the jaws is not filled, so the parchment shows there.
  head.moveTo(6, 44);
  head.lineTo(36, 33);
  head.cubicTo(44, 24, 56, 22, 64, 30);
  head.cubicTo(72, 40, 76, 56, 84, 92);
  head.lineTo(52, 92);
  head.cubicTo(50, 78, 46, 70, 42, 64);
  head.lineTo(12, 64);
  head.lineTo(14, 59);
  head.lineTo(36, 55);
  head.lineTo(8, 52);
  head.closeSubpath();
  fill(p, head, litRound(QRectF(6, 22, 78, 70), scale, 145, 150));
  // Pale belly plates down the throat.
  QPainterPath throat;
  // The belly strip follows the front edge of the neck and must come after it, as both fill the
  // same area.
  throat.moveTo(44, 64);
  throat.cubicTo(50, 70, 54, 80, 56, 92);
  throat.lineTo(64, 92);
  throat.cubicTo(62, 78, 58, 66, 50, 58);
  throat.closeSubpath();
  fill(p, throat, belly, 1.0);
  p.setPen(QPen(belly.darker(140), 0.9));
  // Each plate line lies 2.4 further right and about 5 lower than the last, from (47, 66) to
  // (56.6, 86), in step with the leaning throat.
  for (int i = 0; i < 5; ++i) p.drawLine(QPointF(47 + i * 2.4, 66 + i * 5), QPointF(53 + i * 2.4, 62 + i * 5.2));
  // Spikes along the back of the neck.
  p.setPen(ink(1));
  p.setBrush(QColor(0xe8, 0xdc, 0xb8));
  for (int i = 0; i < 4; ++i) {
    // The bases go from (68, 42) to (78.2, 78) down the back of the neck. Each spike is a triangle
    // whose tip points 8 to the right and 3 up.
    const QPointF base(68 + i * 3.4, 42 + i * 12);
    p.drawPolygon(QPolygonF({base, base + QPointF(8, -3), base + QPointF(1.5, 6)}));
  }
  // Mouth, teeth, nostril and the slit eye.
  p.setPen(ink(0.7));
  p.setBrush(QColor(0xfa, 0xf4, 0xe0));
  for (qreal x : {14.0, 21.0, 28.0}) {
    p.drawPolygon(QPolygonF({QPointF(x, 51.3), QPointF(x + 3.4, 51.6), QPointF(x + 1.6, 55.5)}));
    // The lower teeth are shifted to the right, so the rows interlock: for x 14 the upper tip is
    // at x 15.6 and the lower one at x 17.4.
    p.drawPolygon(QPolygonF({QPointF(x + 2, 63.5), QPointF(x + 5.4, 62.8), QPointF(x + 3.4, 58.8)}));
  }
  p.setPen(Qt::NoPen);
  p.setBrush(kInk);
  p.drawEllipse(QPointF(12, 44), 2, 1.3);
  QPainterPath eye = closedPath({QPointF(40, 38), QPointF(46, 33.5), QPointF(52, 36), QPointF(46, 40)});
  fill(p, eye, QColor(0xf8, 0xd0, 0x30), 1.1);
  p.setPen(Qt::NoPen);
  p.setBrush(kInk);
  // Much taller than wide, 2.4 against 0.9 in radius, for a reptile's slit.
  p.drawEllipse(QPointF(46.5, 37), 0.9, 2.4);
  p.setPen(QPen(kInk, 1.8, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(38, 33), QPointF(52, 30.5));  // brow ridge
  p.end();
  portraitFrame(image);
  return image;
}

}  // namespace

void portraits(Outputs& out) {
  // The table stores the functions, not finished images. Each portrait is painted when the loop
  // calls its entry.
  const std::pair<const char*, std::function<QImage()>> all[] = {
      {"Воин", warrior}, {"Лучник", archer}, {"Маг", mage}, {"Монах", monk},   {"Крыса", rat},
      {"Волк", wolf},    {"Гоблин", goblin}, {"Орк", orc},  {"Дракон", dragon}};
  for (const auto& [name, draw] : all) {
    const QString n = QString::fromUtf8(name);
    // One arg() fills both places, so Орк becomes data/Characters/Орк/Орк.JPG. The extension is in
    // capitals here, unlike the equipment pictures, which matters where file names are
    // case-sensitive. main() takes the format from the quality, not from the extension, and 90
    // means JPEG.
    out.push_back({QString("data/Characters/%1/%1.JPG").arg(n), draw(), 90});
  }
}

}  // namespace art
