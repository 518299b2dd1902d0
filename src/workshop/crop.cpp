// SPDX-License-Identifier: GPL-3.0-or-later
#include "workshop/crop.h"

#include <algorithm>

namespace workshop {

// Places a square inside a picture; the other functions propose a position and side and leave the
// limits to ClampSquare, which settles the side first because the ranges of x and y depend on it.
Square ClampSquare(int width, int height, Square s) {
  const int shorter = std::max(1, std::min(width, height));
  s.side = std::clamp(s.side, 1, shorter);
  s.x = std::clamp(s.x, 0, std::max(0, width - s.side));
  s.y = std::clamp(s.y, 0, std::max(0, height - s.side));
  return s;
}

Square CentredSquare(int width, int height) {
  const int side = std::max(1, std::min(width, height));
  return ClampSquare(width, height, {(width - side) / 2, (height - side) / 2, side});
}

// In a 100 x 80 picture, {60, 10, 40} resized to 60 keeps centre (80, 30), proposes {50, 0, 60}
// and is clamped to {40, 0, 60}.
Square Resized(int width, int height, const Square& square, int side) {
  const int cx = square.x + square.side / 2;
  const int cy = square.y + square.side / 2;
  return ClampSquare(width, height, {cx - side / 2, cy - side / 2, side});
}

}  // namespace workshop
