#include "pictures.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <algorithm>

namespace workshop::ui {
namespace {

// Pictures are decoded no larger than this on their longer side: the crop
// view shows at most 420 pixels of one, a portrait keeps 90, an item 81.
constexpr int DecodedSide = 2048;
// A JPEG is scaled while it is decoded (by 1/2 to 1/8), so only its size in
// pixels is bounded, not the memory of its full size.
constexpr qint64 LargestJpeg = 400LL * 1000 * 1000;

qint64 Megapixels(qint64 pixels) { return (pixels + 500'000) / 1'000'000; }

}  // namespace

LoadedPicture loadPicture(const QString& path) {
  QImageReader reader(path);
  reader.setAutoTransform(true);
  // The size as stored, before the turn the photo's EXIF asks for.
  const QSize size = reader.size();
  if (size.isValid()) {
    const qint64 pixels = static_cast<qint64>(size.width()) * size.height();
    const bool scalesWhileDecoding = reader.format() == "jpeg";
    // Other formats are decoded whole first, within Qt's allocation limit (4 bytes a pixel).
    const qint64 allowed =
        scalesWhileDecoding || QImageReader::allocationLimit() <= 0
            ? LargestJpeg
            : std::min(LargestJpeg, static_cast<qint64>(QImageReader::allocationLimit()) * 1024 * 1024 / 4);
    if (pixels > allowed) {
      const QString said = QStringLiteral("Картинка %1 x %2 (%3 Мп) слишком велика: ")
                               .arg(size.width())
                               .arg(size.height())
                               .arg(Megapixels(pixels));
      if (scalesWhileDecoding)
        return {{}, said + QStringLiteral("мастерская берёт фотографии JPEG до %1 Мп.").arg(Megapixels(allowed))};
      return {{},
              said + QStringLiteral("картинки %1 мастерская читает до %2 Мп. Сохраните её как JPEG или уменьшите.")
                         .arg(QString::fromLatin1(reader.format()).toUpper())
                         .arg(Megapixels(allowed))};
    }
    if (size.width() > DecodedSide || size.height() > DecodedSide)
      reader.setScaledSize(size.scaled(DecodedSide, DecodedSide, Qt::KeepAspectRatio));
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
  return scaled.copy((scaled.width() - width) / 2, (scaled.height() - height) / 2, width, height);
}

std::string jpegBytes(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpg");
  writer.setQuality(92);
  writer.write(image.convertToFormat(QImage::Format_RGB32));
  return bytes.toStdString();
}

QImage imageFromBytes(const std::string& bytes) {
  return QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
}

}  // namespace workshop::ui
