// SPDX-License-Identifier: GPL-3.0-or-later
// velloran-art OUTPUT_ROOT: draws every picture of the game and writes it below OUTPUT_ROOT.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <cstdio>

#include "pictures.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);  // for the image format plugins only
  if (argc != 2) {
    std::fprintf(stderr, "usage: velloran-art OUTPUT_ROOT\n");
    return 2;
  }
  const QDir root(QString::fromLocal8Bit(argv[1]));
  art::Outputs out;
  art::buttons(out);
  art::scenes(out);
  art::portraits(out);
  art::items(out);

  int failures = 0;
  for (const art::Output& o : out) {
    const QString path = root.filePath(o.path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // No alpha in JPEG; flatten onto the picture's own colours as drawn.
    QImage image =
        o.quality < 0 ? o.image.convertToFormat(QImage::Format_ARGB32) : o.image.convertToFormat(QImage::Format_RGB32);
    // A fixed resolution keeps the header bytes the same on every run.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    QImageWriter writer(path, o.quality < 0 ? "png" : "jpg");
    if (o.quality >= 0) writer.setQuality(o.quality);
    if (!writer.write(image)) {
      std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
      ++failures;
    }
  }
  std::printf("%d pictures written below %s\n", static_cast<int>(out.size()) - failures,
              qPrintable(root.absolutePath()));
  return failures == 0 ? 0 : 1;
}
