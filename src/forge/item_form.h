// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Item files from and to their plain form.
#include <string>
#include <string_view>
#include <vector>

namespace forge {

// Plain form in, the two-line item file out (CR LF). What the game reads but
// is likely a slip (an attack range whose minimum exceeds its maximum) is
// written as given, with a warning added to `warnings` when it is given.
std::string EncodeItem(std::string_view plain, std::vector<std::string>* warnings = nullptr);
// Item file bytes in, the values as the equipment step reads them out.
std::string DecodeItem(std::string_view bytes);

}  // namespace forge
