// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every picture the generator writes, as a path below the output root and an image.
#include <QImage>
#include <QString>
#include <vector>

namespace art {

struct Output {
  QString path;  // relative to the output root, e.g. "data/art/back.jpg"
  QImage image;
  int quality;  // JPEG quality; -1 writes PNG
};
using Outputs = std::vector<Output>;

void buttons(Outputs& out);
void scenes(Outputs& out);  // press overlay, field, figure, corner, icon
void portraits(Outputs& out);
void items(Outputs& out);

}  // namespace art
