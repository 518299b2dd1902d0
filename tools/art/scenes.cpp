// SPDX-License-Identifier: GPL-3.0-or-later
// Press overlay, battlefield, fighter figure, sheet corner and the icons of the game and the workshop.
#include <cmath>
#include <cstdint>

#include "paint.h"
#include "pictures.h"

namespace art {
namespace {

// Small fixed pseudo-random sequence, so the scattered details are the same on every run.
struct Lcg {
  std::uint32_t state;
  qreal next() {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) / 16777216.0;
  }
};

QImage grey(int w, int h) { return canvas(w, h, Qt::black); }

// Coverage of an annulus, sampled 4 x 4 per pixel.
QImage ringMask(int size, qreal inner, qreal outer, int level) {
  QImage mask = grey(size, size);
  const qreal c = size / 2.0;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      int hits = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
          const qreal dx = x + (sx + 0.5) / 4 - c, dy = y + (sy + 0.5) / 4 - c;
          const qreal r = std::sqrt(dx * dx + dy * dy);
          hits += (r >= inner && r <= outer) ? 1 : 0;
        }
      const int v = level * hits / 16;
      mask.setPixel(x, y, qRgb(v, v, v));
    }
  return mask;
}

QPainterPath figurePath() {
  QPainterPath body;
  body.setFillRule(Qt::WindingFill);
  body.addEllipse(QPointF(7.5, 3.4), 2.2, 2.3);
  QPolygonF torso;
  torso << QPointF(4.3, 6.2) << QPointF(10.7, 6.2) << QPointF(9.7, 10.4) << QPointF(5.3, 10.4);
  body.addPolygon(torso);
  body.closeSubpath();
  auto limb = [&body](QPointF a, QPointF b, qreal w) {
    QPainterPathStroker s;
    s.setWidth(w);
    s.setCapStyle(Qt::RoundCap);
    QPainterPath line;
    line.moveTo(a);
    line.lineTo(b);
    body.addPath(s.createStroke(line));
  };
  limb(QPointF(4.6, 6.8), QPointF(3.3, 10.2), 1.5);  // arms
  limb(QPointF(10.4, 6.8), QPointF(11.7, 10.2), 1.5);
  limb(QPointF(6.0, 10.0), QPointF(5.0, 13.4), 1.7);  // legs
  limb(QPointF(9.0, 10.0), QPointF(10.0, 13.4), 1.7);
  return body.simplified();
}

void figure(Outputs& out) {
  const QPainterPath body = figurePath();
  const QColor rim(0xf2, 0xe8, 0xcc);
  QImage colour = canvas(15, 15, rim);
  {
    QPainter p;
    begin(p, colour);
    p.setPen(Qt::NoPen);
    QLinearGradient g(4, 1, 11, 14);
    g.setColorAt(0, QColor(0x4a, 0x3c, 0x30));
    g.setColorAt(1, QColor(0x1c, 0x15, 0x10));
    p.setBrush(g);
    p.drawPath(body);
  }
  QImage mask = grey(15, 15);
  {
    QPainter p;
    begin(p, mask);
    p.setPen(QPen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    p.drawPath(body);
  }
  out.push_back({"data/art/figure.jpg", colour, 90});
  out.push_back({"data/art/figure.alpha.jpg", mask, 100});
}

void press(Outputs& out) {
  out.push_back({"data/art/press.jpg", canvas(25, 25, QColor(0x14, 0x0e, 0x0a)), 90});
  out.push_back({"data/art/press.alpha.jpg", ringMask(25, 7.5, 12.5, 145), 100});
}

QPainterPath hills(qreal base, qreal amp, qreal phase, qreal waves) {
  QPainterPath h;
  h.moveTo(0, 100);
  for (int x = 0; x <= 400; x += 4) {
    const qreal t = x / 400.0 * waves * 2 * M_PI + phase;
    h.lineTo(x, base - amp * (0.6 * std::sin(t) + 0.4 * std::sin(t * 2.3 + 1.1)));
  }
  h.lineTo(400, 100);
  h.closeSubpath();
  return h;
}

void field(Outputs& out) {
  const qreal ground = 55;  // the figures' feet: top 40 plus their height 15
  QImage image = canvas(400, 100, kParchment);
  QPainter p;
  begin(p, image);
  QLinearGradient sky(0, 0, 0, ground);
  sky.setColorAt(0, QColor(0xa9, 0xbf, 0xcc));
  sky.setColorAt(1, QColor(0xea, 0xdf, 0xc2));
  p.fillRect(QRectF(0, 0, 400, ground), sky);
  // A few faint clouds.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 252, 244, 110));
  for (const QPointF& c : {QPointF(60, 12), QPointF(205, 8), QPointF(330, 15)}) {
    p.drawEllipse(c, 22, 4);
    p.drawEllipse(c + QPointF(9, -3), 11, 4);
  }
  p.setBrush(QColor(0xa4, 0xae, 0x9a));
  p.drawPath(hills(40, 7, 0.4, 1.6));
  p.setBrush(QColor(0x92, 0x9c, 0x70));
  p.drawPath(hills(49, 5, 2.2, 2.3));
  // The ground: a grass band, then beaten earth.
  QLinearGradient earth(0, ground, 0, 100);
  earth.setColorAt(0, QColor(0x9c, 0x9a, 0x62));
  earth.setColorAt(0.15, QColor(0xa8, 0x94, 0x68));
  earth.setColorAt(1, QColor(0x86, 0x70, 0x4c));
  p.fillRect(QRectF(0, ground, 400, 100 - ground), earth);
  Lcg rnd{20240607u};
  p.setPen(QPen(QColor(0x7a, 0x66, 0x44, 90), 1));
  for (int i = 0; i < 140; ++i) {
    const qreal x = rnd.next() * 400, y = ground + 4 + rnd.next() * 41;
    p.drawLine(QPointF(x, y), QPointF(x + 2 + rnd.next() * 3, y));
  }
  p.setPen(QPen(QColor(0x6e, 0x7a, 0x44, 150), 1));
  for (int i = 0; i < 70; ++i) {
    const qreal x = rnd.next() * 400;
    p.drawLine(QPointF(x, ground), QPointF(x + rnd.next() * 2 - 1, ground - 1.5 - rnd.next() * 1.5));
  }
  // Worn patches where the fighters stand: the centres of their 15-pixel figures, hero then Monster.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x6a, 0x56, 0x38, 85));
  for (qreal left : {150.0, 70.0, -5.0, 240.0, 320.0, 395.0}) p.drawEllipse(QPointF(left + 7.5, ground + 1.5), 9, 2.4);
  p.setPen(QPen(QColor(0x5a, 0x48, 0x30), 1));
  p.drawLine(QPointF(0, ground + 0.5), QPointF(400, ground + 0.5));
  // Three step stones on the line between the two sides.
  for (qreal x : {117.5, 202.5, 287.5}) {
    p.setPen(QPen(QColor(0x4e, 0x40, 0x2c), 1));
    p.setBrush(QColor(0xb4, 0xa8, 0x90));
    p.drawRoundedRect(QRectF(x - 2.5, ground - 3, 5, 5), 1.5, 1.5);
  }
  out.push_back({"data/art/field.jpg", image, 90});
}

void corner(Outputs& out) {
  QImage image = canvas(51, 51, kParchment);
  QPainter p;
  begin(p, image);
  p.fillRect(image.rect(), lit(QRectF(0, 0, 51, 51), QColor(0x8a, 0x6a, 0x48), 125, 130));
  // Cover, then the two pages bending down to the spine.
  const QColor cover(0x7a, 0x2a, 0x20);
  p.setPen(ink(1));
  p.setBrush(lit(QRectF(5, 12, 41, 30), cover, 130, 130));
  QPolygonF back;
  back << QPointF(4, 15) << QPointF(25.5, 18) << QPointF(47, 15) << QPointF(47, 41) << QPointF(25.5, 44)
       << QPointF(4, 41);
  p.drawPolygon(back);
  auto page = [&p](bool right) {
    QPainterPath path;
    const qreal s = right ? -1 : 1;
    auto pt = [s](qreal x, qreal y) { return QPointF(25.5 - s * x, y); };
    path.moveTo(pt(0, 16));
    path.cubicTo(pt(6, 11), pt(14, 10.5), pt(20, 12));
    path.lineTo(pt(20, 38));
    path.cubicTo(pt(14, 36.5), pt(6, 37), pt(0, 41));
    path.closeSubpath();
    QLinearGradient g(pt(0, 0), pt(20, 0));
    g.setColorAt(0, kParchment.darker(125));
    g.setColorAt(0.25, kParchment);
    g.setColorAt(1, kParchment.lighter(108));
    p.setPen(ink(1));
    p.setBrush(g);
    p.drawPath(path);
    p.setPen(QPen(QColor(0x5a, 0x48, 0x38), 0.9));
    for (int i = 0; i < 6; ++i) {
      const qreal y = 17 + i * 3.6;
      p.drawLine(pt(4, y + 0.6), pt(17, y - 0.4));
    }
  };
  page(false);
  page(true);
  // Ribbon marker.
  p.setPen(ink(0.8));
  p.setBrush(kGold);
  QPolygonF ribbon;
  ribbon << QPointF(27, 41) << QPointF(30, 41) << QPointF(30, 48) << QPointF(28.5, 46.5) << QPointF(27, 48);
  p.drawPolygon(ribbon);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QPen(kInk, 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(0, 0, 50, 50);
  out.push_back({"data/art/corner.jpg", image, 90});
}

// The icon is drawn on a 64-unit grid and scaled to each size.
QImage icon(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p;
  begin(p, image);
  p.scale(size / 64.0, size / 64.0);
  // Small sizes get relatively thinner outlines and thicker shapes, so they do not smear.
  const bool tiny = size <= 16;
  const qreal pen = tiny ? 2.4 : size <= 32 ? 2.4 : 1.8;
  p.setPen(ink(pen));
  p.setBrush(lit(QRectF(2, 2, 60, 60), kParchment, 115, 125));
  p.drawRoundedRect(QRectF(3, 3, 58, 58), 10, 10);
  // Staff from bottom right to top left, an orb at its head.
  p.save();
  p.setPen(ink(pen));
  QPainterPathStroker stroker;
  stroker.setWidth(tiny ? 8 : 6);
  stroker.setCapStyle(Qt::RoundCap);
  QPainterPath shaft;
  shaft.moveTo(52, 54);
  shaft.lineTo(17, 19);
  p.setBrush(lit(QRectF(14, 14, 40, 40), kWood, 130, 130));
  p.drawPath(stroker.createStroke(shaft));
  p.setBrush(litRound(QRectF(7, 7, 16, 16), kMana, 190, 140));
  p.drawEllipse(QPointF(15, 15), 8, 8);
  p.restore();
  sword(p, QPointF(10, 54), QPointF(54, 10), tiny ? 9.5 : 7.5, pen);
  return image;
}

// The workshop's icon, on the same plate: an anvil with a hammer striking
// sparks, so it reads as "where characters are made" beside the game's.
QImage workshopIcon(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p;
  begin(p, image);
  p.scale(size / 64.0, size / 64.0);
  const bool tiny = size <= 16;
  const qreal pen = size <= 32 ? 2.4 : 1.8;
  p.setPen(ink(pen));
  p.setBrush(lit(QRectF(2, 2, 60, 60), kParchment, 115, 125));
  p.drawRoundedRect(QRectF(3, 3, 58, 58), 10, 10);
  // Anvil: a horned face on a waist and a foot.
  QPainterPath anvil;
  anvil.moveTo(8, 35);
  anvil.quadTo(14, 35, 18, 37);
  anvil.lineTo(48, 37);
  anvil.lineTo(48, 43);
  anvil.lineTo(41, 45);
  anvil.lineTo(41, 49);
  anvil.lineTo(49, 54);
  anvil.lineTo(19, 54);
  anvil.lineTo(27, 49);
  anvil.lineTo(27, 45);
  anvil.lineTo(21, 43);
  anvil.quadTo(13, 41, 8, 35);
  anvil.closeSubpath();
  p.setBrush(lit(QRectF(8, 35, 41, 19), kSteel, 130, 170));
  p.drawPath(anvil);
  // Hammer coming down from the top right: handle, then head.
  p.save();
  p.translate(40, 22);
  p.rotate(-35);
  p.setBrush(lit(QRectF(-2, -2, 6, 26), kWood, 130, 130));
  p.drawRoundedRect(QRectF(tiny ? -2.5 : -2, -2, tiny ? 5 : 4, 24), 1.5, 1.5);
  p.setBrush(lit(QRectF(-9, -10, 18, 9), kInk.lighter(260), 140, 120));
  p.drawRoundedRect(QRectF(-9, -10, 18, 9), 1.5, 1.5);
  p.restore();
  // Sparks where the hammer meets the face.
  burst(p, QPointF(27, 31), tiny ? 9 : 8, tiny ? 4 : 3.2, 8, pen * 0.8, 10);
  return image;
}

}  // namespace

void scenes(Outputs& out) {
  press(out);
  field(out);
  figure(out);
  corner(out);
  for (int n : {16, 32, 48, 64, 128, 256})
    out.push_back({QString("data/icons/hicolor/%1x%1/apps/velloran.png").arg(n), icon(n), -1});
  for (int n : {16, 32, 48, 64, 128, 256})
    out.push_back({QString("data/icons/hicolor/%1x%1/apps/velloran-workshop.png").arg(n), workshopIcon(n), -1});
}

}  // namespace art
