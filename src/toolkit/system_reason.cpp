// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/system_reason.h"

#include <cerrno>
#include <cstring>

namespace tk {

// The result is the caller's own string, so it stays valid even when a later strerror call reuses
// its buffer.
std::string systemReason(int code) {
  switch (code) {
    // Both numbers mean a refusal, and the player reads the same words for either.
    case EACCES:
    case EPERM:
      return "нет доступа";
    case ENOENT:
      return "нет такой папки или файла";
    case ENOTDIR:
      return "это не папка";
    case EISDIR:
      return "это папка, а не файл";
    case EEXIST:
      return "такое имя уже есть";
    case ENOTEMPTY:
      return "папка не пуста";
    case ENOSPC:
      return "на диске нет места";
    case EDQUOT:
      return "исчерпана квота на диске";
    case EROFS:
      return "диск доступен только для чтения";
    case EFBIG:
      return "файл слишком велик";
    case ENAMETOOLONG:
      return "слишком длинное имя";
    case ELOOP:
      return "слишком много ссылок подряд";
    case EXDEV:
      return "папки на разных дисках";
    case EBUSY:
      return "занято другой программой";
    case ENOMEM:
      return "не хватает памяти";
    // The first is the limit of this process, the second that of the whole system.
    case EMFILE:
    case ENFILE:
      return "открыто слишком много файлов";
    case EIO:
      return "ошибка чтения или записи на диске";
    default:
      // Numbers without a case of their own, 0 among them, end up here.
      return std::strerror(code);
  }
}

}  // namespace tk
