// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <optional>

#include "desktop/picture_view.h"
#include "desktop/text.h"
#include "toolkit/input_file.h"
#include "workshop/errors.h"
#include "workshop/picture_size.h"

namespace workshop::ui {

using velloran::desktop::fromQt;
using velloran::desktop::toQt;

// Turns picture files into images the workshop can show and into the sizes and JPEG bytes it
// saves. loadPicture opens the file, checks its stored size, decodes it, lays transparency on a
// background and returns an image with either a problem or an optional warning. The cropping
// functions work on such an image, and jpegBytes encodes the result. Pictures from the data folder
// go another way, through one shared budget and pixmapOf.
LoadedPicture loadPicture(const QString& path) {
  // The toolkit opens it: a FIFO or a device in a picture's place is refused,
  // never waited on.
  std::optional<tk::InputFile> file;
  try {
    file.emplace(tk::FilePath(std::filesystem::path(fromQt(path))));
  } catch (const std::exception& e) {
    return {{}, toQt(InRussian(e.what())), {}};
  }
  QFile device;
  // QFile borrows the descriptor and must not close it: `file` owns it and is used again below for
  // the JPEG check.
  if (!device.open(file->fd(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
    return {{}, QStringLiteral("Не удалось прочесть картинку «%1»: %2").arg(path, device.errorString()), {}};
  QImageReader reader(&device);
  reader.setAutoTransform(true);
  // The size as stored, before the turn the photo's EXIF asks for.
  const QSize size = reader.size();
  const std::string format = reader.format().toStdString();
  if (size.isValid()) {
    // The limit is in megabytes and the budget in bytes: 256 gives 268435456. The 64-bit type
    // matters, as 2048 megabytes would already overflow an int.
    const std::int64_t budget = std::int64_t{QImageReader::allocationLimit()} * 1024 * 1024;
    if (auto problem = PictureSizeProblem(size.width(), size.height(), format, budget)) return {{}, toQt(*problem), {}};
    const auto [width, height] = DecodedSize(size.width(), size.height());
    // Must be set before read() to shrink the picture while decoding. Both sizes are those before
    // the EXIF turn, so width and height are not swapped here.
    if (QSize(width, height) != size) reader.setScaledSize(QSize(width, height));
  }
  QImage image = reader.read();
  if (image.isNull())
    return {{}, QStringLiteral("Не удалось прочесть картинку «%1»: %2").arg(path, reader.errorString()), {}};
  LoadedPicture loaded;
  if (image.hasAlphaChannel()) {
    QImage laid(image.size(), QImage::Format_RGB32);
    laid.fill(QColor::fromRgb(PictureBackground));
    // The temporary painter ends with this statement, so nothing is still painting on `laid` when
    // it is assigned.
    QPainter(&laid).drawImage(0, 0, image);
    image = laid;
  }
  loaded.image = image.convertToFormat(QImage::Format_RGB32);
  try {
    // The image is already decoded here, so a failure of this check becomes a warning and the
    // picture is kept.
    if ((format == "jpeg" || format == "jpg") && JpegEndsEarly(*file))
      loaded.warning = toQt(CutShortWarning(fromQt(path)));
  } catch (const std::exception& e) {
    loaded.warning = toQt(InRussian(e.what()));
  }
  return loaded;
}

// The source area is square already, so ignoring the aspect ratio distorts nothing. It should lie
// within the image, since QImage::copy fills whatever is outside with blank pixels.
QImage portraitFrom(const QImage& image, const Square& s) {
  return image.copy(s.x, s.y, s.side, s.side).scaled(90, 90, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Scales until both sides cover the frame, then trims the excess equally. A 200 x 100 image for a
// 50 x 50 frame becomes 100 x 50 and is cut from x = 25, y = 0.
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

tk::PictureBudget& pictureBudget() {
  // As much as the game gives its characters' pictures.
  static tk::PictureBudget budget(tk::GamePictureBudget);
  return budget;
}

QPixmap pixmapOf(const ShownPicture& picture) {
  if (picture.image.empty()) return {};
  return QPixmap::fromImage(velloran::desktop::toQImage(picture.image));
}

}  // namespace workshop::ui
