// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include "desktop/text.h"
#include "workshop/picture_size.h"

namespace workshop::ui {

using velloran::desktop::toQt;

// Reads a picture from disk and turns it into the portrait, item picture or JPEG bytes wanted.
// loadPicture settles the size from the file's header before decoding: PictureSizeProblem may
// refuse it, and DecodedSize may ask the reader for a smaller image. Both work on the stored width
// and height, because the reader turns the image only after scaling it. A failure comes back as
// text in `problem` with a null image.
LoadedPicture loadPicture(const QString& path) {
  QImageReader reader(path);
  reader.setAutoTransform(true);
  // The size as stored, before the turn the photo's EXIF asks for.
  const QSize size = reader.size();
  if (size.isValid()) {
    const std::int64_t budget = std::int64_t{QImageReader::allocationLimit()} * 1024 * 1024;
    if (auto problem = PictureSizeProblem(size.width(), size.height(), reader.format().toStdString(), budget))
      return {{}, toQt(*problem)};
    const auto [width, height] = DecodedSize(size.width(), size.height());
    if (QSize(width, height) != size) reader.setScaledSize(QSize(width, height));
  }
  QImage image = reader.read();
  if (image.isNull())
    return {{}, QStringLiteral("Не удалось прочесть картинку «%1»: %2").arg(path, reader.errorString())};
  return {image.convertToFormat(QImage::Format_RGB32), {}};
}

QImage portraitFrom(const QImage& image, const Square& s) {
  return image.copy(s.x, s.y, s.side, s.side).scaled(90, 90, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage itemPictureFrom(const QImage& image, int width, int height) {
  const QImage scaled = image.scaled(width, height, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
  // The scaled image covers the frame and overhangs on one axis at most, so half the excess is cut
  // from each side: 200 x 100 for a 50 x 50 frame becomes 100 x 50, copied from x = 25.
  return scaled.copy((scaled.width() - width) / 2, (scaled.height() - height) / 2, width, height);
}

std::string jpegBytes(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpg");
  writer.setQuality(92);
  // JPEG has no alpha channel, so the pixels are made plain RGB first.
  writer.write(image.convertToFormat(QImage::Format_RGB32));
  return bytes.toStdString();
}

QImage imageFromBytes(const std::string& bytes) {
  return QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
}

}  // namespace workshop::ui
