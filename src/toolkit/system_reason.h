// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The system's reason for an error, as the game's own messages give it.
#include <string>

namespace tk {

// In Russian for the common error numbers ("нет доступа" for EACCES), else as
// the system words it. The texts the original's platform showed ("Cannot open
// file ...") keep the system's own words instead.
std::string systemReason(int code);

}  // namespace tk
