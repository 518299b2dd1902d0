// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shared palette and drawing helpers of the picture generator.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace art {

inline const QColor kParchment{0xe8, 0xd8, 0xb0};
inline const QColor kInk{0x2b, 0x21, 0x18};
inline const QColor kSteel{0x9a, 0xa4, 0xad};
inline const QColor kBlood{0xa8, 0x32, 0x2a};
inline const QColor kGold{0xc9, 0xa2, 0x3a};
inline const QColor kMana{0x2f, 0x5f, 0xb3};
inline const QColor kLeaf{0x4e, 0x7d, 0x3a};

inline const QColor kBright{0xe6, 0xea, 0xee};  // polished steel
inline const QColor kWood{0x8a, 0x5a, 0x2e};
inline const QColor kLeather{0x6b, 0x44, 0x23};
inline const QColor kSkin{0xe0, 0xb0, 0x88};
inline const QColor kFlash{0xff, 0xd8, 0x4a};  // star bursts, lightning

QImage canvas(int w, int h, QColor fill);
void begin(QPainter& p, QImage& image);
QPen ink(qreal width = 1.0, QColor colour = kInk);

// Gradient lit from the top left over the given box.
QLinearGradient lit(const QRectF& box, QColor base, int lighter = 135, int darker = 140);
QRadialGradient litRound(const QRectF& box, QColor base, int lighter = 150, int darker = 150);

QPolygonF star(QPointF centre, qreal outer, qreal inner, int points, qreal turnDegrees = 0);
QPainterPath heater(const QRectF& r);  // a heater shield outline

// Sword from pommel to tip; blade width w; pen width of the outline.
void sword(QPainter& p, QPointF pommel, QPointF tip, qreal w, qreal pen = 1.0, QColor blade = kBright,
           QColor guard = kGold, QColor grip = kLeather);
// Arrow from nock to tip at scale s (about one pixel at s = 1).
void arrow(QPainter& p, QPointF nock, QPointF tip, qreal s, qreal pen = 1.0, QColor fletch = QColor(0xf4, 0xf0, 0xe6));
void burst(QPainter& p, QPointF centre, qreal outer, qreal inner, int points, qreal pen = 1.0, qreal turn = 0);
// A round flask in box with liquid of the given colour.
void flask(QPainter& p, const QRectF& box, QColor liquid, qreal pen = 1.0);

// Item picture background and portrait background and frame.
QImage itemCanvas(int w, int h);
void itemFrame(QImage& image);
QImage portraitCanvas(QColor tint = kParchment);
void portraitFrame(QImage& image);

}  // namespace art
