// SPDX-License-Identifier: GPL-3.0-or-later
#include "look.h"

#include <QFontMetrics>
#include <QLineEdit>

#include "desktop/fonts.h"
#include "desktop/text.h"
#include "toolkit/control.h"
#include "ui/battle_window.h"

namespace workshop::ui {

// Sets the application's font and supplies the colours, style sheets and text widths that the
// windows use for refusals, warnings and notes. Font substitutions are installed before the
// application font is asked for, and the colour and style functions build a new value on each
// call. ElidedLabel keeps the full text apart from the cut text QLabel draws, so every resize cuts
// from the whole again.
void applyLook(QApplication& app) {
  velloran::desktop::installFontSubstitutions();
  app.setFont(velloran::desktop::qtFont(tk::Font{"MS Sans Serif", 12, false}));
}

QFont headingFont(int pixelSize) { return velloran::desktop::qtFont(tk::Font{"Monotype Corsiva", pixelSize, true}); }

QColor refusalColour() { return QColor(0xa8, 0x32, 0x2a); }
QColor noteColour() { return QColor(0x7a, 0x70, 0x66); }
QString refusalStyle() { return QStringLiteral("color: %1;").arg(refusalColour().name()); }
QString warningStyle() { return QStringLiteral("color: #8a5a00;"); }
QString doneStyle() { return QStringLiteral("color: #4e7d3a;"); }

// The metrics are captured by value, so the function returned can outlive this call.
std::function<int(std::string_view)> battleNameWidth() {
  const QFontMetrics metrics(velloran::desktop::qtFont(velloran::FighterNameLabel().font));
  return [metrics](std::string_view text) { return metrics.horizontalAdvance(velloran::desktop::toQt(text)); };
}

// A problem wins over read-only: a field that is both is shown red. The plain case clears the
// style sheet, or a corrected field would keep its earlier colour.
void markField(QLineEdit& field, bool readOnly, const std::optional<std::string>& problem) {
  field.setReadOnly(readOnly);
  if (problem)
    field.setStyleSheet(QStringLiteral("QLineEdit { background: #f2c9c4; }"));
  else if (readOnly)
    field.setStyleSheet(QStringLiteral("QLineEdit { background: palette(window); color: #5a5046; }"));
  else
    field.setStyleSheet({});
  field.setToolTip(problem ? velloran::desktop::toQt(*problem) : QString());
}

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLabel::setFullText(const QString& text) {
  full_ = text;
  setToolTip(text);
  elide();
  updateGeometry();
}

QSize ElidedLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

// Measured from the full text, because QLabel's own width would follow the text already cut.
QSize ElidedLabel::sizeHint() const {
  return {fontMetrics().horizontalAdvance(full_) + 2 * margin(), QLabel::sizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  elide();
}

void ElidedLabel::elide() { setText(fontMetrics().elidedText(full_, Qt::ElideRight, contentsRect().width())); }

}  // namespace workshop::ui
