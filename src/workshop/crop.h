// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The square a portrait is cut from: chosen by the player, kept inside the picture.

namespace workshop {

struct Square {
  int x = 0, y = 0, side = 0;
  bool operator==(const Square&) const = default;
};

// The square moved and shrunk as little as needed to lie inside a picture of
// width x height; its side is at least 1 and at most the shorter side.
Square ClampSquare(int width, int height, Square square);
// The largest square in the middle of the picture: the first choice offered.
Square CentredSquare(int width, int height);
// The square of `side` whose centre is nearest the centre of `square`.
Square Resized(int width, int height, const Square& square, int side);

}  // namespace workshop
