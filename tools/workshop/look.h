// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The workshop in the game's look: its fonts, its palette of parchment and ink.
#include <QApplication>
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QLineEdit;

namespace workshop::ui {

// Fonts as the game's windows map them, the body at the game's 11 px.
void applyLook(QApplication& app);
// The chancery face of the sheet windows' names, for headings.
QFont headingFont(int pixelSize = 22);
// Red for refusals, amber for warnings, green for what went well, as style
// sheets; the red, and the grey of notes, as colours.
QColor refusalColour();
QColor noteColour();
QString refusalStyle();
QString warningStyle();
QString doneStyle();
// How wide a text is in the battle window's font for the fighters' names,
// for what the workshop says of a long name (workshop::BattleWindowNameNote).
std::function<int(std::string_view)> battleNameWidth();

// A value's box as it stands: refused (red, with the reason as its tooltip),
// read-only (the page's own colour, so that it does not look typed into), or plain.
void markField(QLineEdit& field, bool readOnly, const std::optional<std::string>& problem);

// A line of text that is cut with "…" where its room ends, instead of widening
// the window: long names in headings.
class ElidedLabel : public QLabel {
  Q_OBJECT
 public:
  explicit ElidedLabel(QWidget* parent = nullptr);
  void setFullText(const QString& text);
  const QString& fullText() const { return full_; }
  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void elide();
  QString full_;
};

}  // namespace workshop::ui
