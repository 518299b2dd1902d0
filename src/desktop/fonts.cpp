// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/fonts.h"

#include <QFontDatabase>
#include <QStringList>
#include <algorithm>

#include "desktop/text.h"

namespace velloran::desktop {

namespace {
const QString kSansSerif = QStringLiteral("MS Sans Serif");
const QString kChancery = QStringLiteral("Monotype Corsiva");

bool hasChanceryFace() {
  static const bool has = [] {
    const QStringList families = QFontDatabase::families();
    return families.contains(QStringLiteral("Z003")) || families.contains(QStringLiteral("URW Chancery L"));
  }();
  return has;
}
}  // namespace

void installFontSubstitutions() {
  // PT Sans has Cyrillic and the narrow widths the layouts were measured with.
  QFont::insertSubstitutions(kSansSerif, {QStringLiteral("PT Sans"), QStringLiteral("DejaVu Sans")});
  QFont::insertSubstitutions(kChancery, {QStringLiteral("Z003"), QStringLiteral("URW Chancery L")});
}

QFont qtFont(const tk::Font& f) {
  const QString family = toQt(f.family);
  QFont font(family);
  font.setPixelSize(std::max(1, f.pixelSize));
  font.setItalic(f.italic);
  if (family == kSansSerif) font.setStyleHint(QFont::SansSerif);
  if (family == kChancery) {
    font.setStyleHint(QFont::Serif);
    // Without a chancery face an italic serif keeps the look closest.
    if (!hasChanceryFace()) font.setItalic(true);
  }
  return font;
}

}  // namespace velloran::desktop
