// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pictures from any file Qt reads (JPEG, PNG, WebP, ...), made into the JPEG
// files the game reads: a 90 x 90 portrait or an item at its frame's size.
#include <QImage>
#include <QString>
#include <string>

#include "workshop/crop.h"

namespace workshop::ui {

struct LoadedPicture {
  QImage image;
  QString problem;  // Russian; empty when the picture was read
};
// Reads a picture, turned upright as a phone's photo asks, and no larger than
// the workshop shows it: a large JPEG is scaled down while it is decoded, so
// a photo of 100 megapixels is read in a moment. A picture too large to read
// is refused before it is decoded, with the limit.
LoadedPicture loadPicture(const QString& path);

// The square cut out and scaled to 90 x 90.
QImage portraitFrom(const QImage& image, const Square& square);
// The picture filling a frame of width x height, its middle kept.
QImage itemPictureFrom(const QImage& image, int width, int height);
// JPEG bytes as the game's loader reads them.
std::string jpegBytes(const QImage& image);
// An image from file bytes, for showing pictures the game has.
QImage imageFromBytes(const std::string& bytes);

}  // namespace workshop::ui
