// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pictures from any file Qt reads (JPEG, PNG, WebP, ...), made into the JPEG
// files the game reads: a 90 x 90 portrait or an item at its frame's size;
// and the pictures of the data folder, shown as the game shows them.
#include <QImage>
#include <QPixmap>
#include <QString>
#include <string>

#include "toolkit/image.h"
#include "workshop/crop.h"
#include "workshop/picture_files.h"

namespace workshop::ui {

struct LoadedPicture {
  QImage image;
  QString problem;  // Russian; empty when the picture was read
  // Russian: the picture was read, but not as it should be (a JPEG cut short).
  QString warning;
};
// Reads a picture a maker picked, from anywhere on the disk: only a regular
// file, opened without blocking, through the toolkit. Turned upright as a
// phone's photo asks, and no larger than the workshop shows it: a large JPEG
// is scaled down while it is decoded, so a photo of 100 megapixels is read in
// a moment. A picture too large to read is refused before it is decoded, with
// the limit. Where it is transparent, it lies on the parchment of the game's
// portraits (PictureBackground).
LoadedPicture loadPicture(const QString& path);

// The square cut out and scaled to 90 x 90.
QImage portraitFrom(const QImage& image, const Square& square);
// The picture filling a frame of width x height, its middle kept.
QImage itemPictureFrom(const QImage& image, int width, int height);
// JPEG bytes as the game's loader reads them.
std::string jpegBytes(const QImage& image);
// An image from file bytes the workshop made itself (a portrait not saved yet).
QImage imageFromBytes(const std::string& bytes);

// The one budget of the data folder's pictures the workshop shows.
tk::PictureBudget& pictureBudget();
// A picture of the data folder for a label; null when it cannot be shown.
QPixmap pixmapOf(const ShownPicture& picture);

}  // namespace workshop::ui
