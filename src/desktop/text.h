// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text between the toolkit (UTF-8, CR as the game's line break) and Qt.
#include <QString>
#include <string>
#include <string_view>

namespace velloran::desktop {

QString toQt(std::string_view utf8);
std::string fromQt(const QString& text);
// CR LF, a lone CR and a lone LF all become Qt's LF.
QString withLineFeeds(std::string_view utf8);

}  // namespace velloran::desktop
