// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/text.h"

#include <QByteArray>

namespace velloran::desktop {

// Converts text between UTF-8 and Qt strings by explicit length, so the input view needs no
// terminating null.
QString toQt(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

std::string fromQt(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QString withLineFeeds(std::string_view utf8) {
  QString text = toQt(utf8);
  // Pairs go first: replacing lone CRs before them would turn one CR LF into two line feeds.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QChar(u'\r'), QChar(u'\n'));
  return text;
}

}  // namespace velloran::desktop
