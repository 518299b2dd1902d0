#pragma once
// The workshop in the game's look: its fonts, its palette of parchment and ink.
#include <QApplication>
#include <QFont>
#include <QString>

namespace workshop::ui {

// Fonts as the game's windows map them, the body at the game's 11 px.
void applyLook(QApplication& app);
// The chancery face of the sheet windows' names, for headings.
QFont headingFont(int pixelSize = 22);
// Red for refusals, amber for warnings, as rich text.
QString refusalStyle();
QString warningStyle();

}  // namespace workshop::ui
