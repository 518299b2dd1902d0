// SPDX-License-Identifier: GPL-3.0-or-later
#include "workshop/errors.h"

#include <filesystem>
#include <new>

#include "files/data_folder.h"
#include "toolkit/system_reason.h"

namespace workshop {

// Picks the reason by the exception's dynamic type: system errors are reworded from their numeric
// code, exhausted memory has a fixed phrase, and anything else keeps its own what() text.
std::string ReasonOf(const std::exception& error) {
  if (const auto* system = dynamic_cast<const std::filesystem::filesystem_error*>(&error))
    return tk::systemReason(system->code().value());
  if (const auto* system = dynamic_cast<const std::system_error*>(&error))
    return tk::systemReason(system->code().value());
  if (dynamic_cast<const std::bad_alloc*>(&error)) return "не хватает памяти";
  return error.what();
}

}  // namespace workshop
