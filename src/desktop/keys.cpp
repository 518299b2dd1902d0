// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/keys.h"

#include <QChar>
#include <QKeyEvent>

namespace velloran::desktop {

// Maps a Qt key to a Windows virtual-key code. The event overload supplies the typed character,
// which counts only when neither the named keys nor the F-key, letter and digit ranges match.
int virtualKey(int qtKey, char32_t character) {
  switch (qtKey) {
    case Qt::Key_Backspace:
      return 8;
    case Qt::Key_Tab:
      return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return 13;
    case Qt::Key_Shift:
      return 16;
    case Qt::Key_Control:
      return 17;
    case Qt::Key_Alt:
      return 18;
    case Qt::Key_Pause:
      return 19;
    case Qt::Key_CapsLock:
      return 20;
    case Qt::Key_Escape:
      return 27;
    case Qt::Key_Space:
      return 32;
    case Qt::Key_PageUp:
      return 33;
    case Qt::Key_PageDown:
      return 34;
    case Qt::Key_End:
      return 35;
    case Qt::Key_Home:
      return 36;
    case Qt::Key_Left:
      return 37;
    case Qt::Key_Up:
      return 38;
    case Qt::Key_Right:
      return 39;
    case Qt::Key_Down:
      return 40;
    case Qt::Key_Insert:
      return 45;
    case Qt::Key_Delete:
      return 46;
    default:
      break;
  }
  // F5 gives 112 + 4 = 116, since Qt numbers these keys consecutively.
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 112 + (qtKey - Qt::Key_F1);
  // Qt's values here equal ASCII, so A gives 65 with or without Shift.
  if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) return qtKey;
  // Any other character: its upper-case letter code.
  if (character >= 0x20 && character != 0x7F && character <= 0xFFFF)
    return QChar(static_cast<char16_t>(character)).toUpper().unicode();
  // Control characters and those beyond 0xFFFF, too wide for one char16_t, end here.
  return 0;
}

int virtualKey(const QKeyEvent& event) {
  const QList<uint> text = event.text().toUcs4();
  // Empty or multi-character text passes 0, leaving the key alone to decide.
  return virtualKey(event.key(), text.size() == 1 ? static_cast<char32_t>(text.front()) : 0);
}

}  // namespace velloran::desktop
