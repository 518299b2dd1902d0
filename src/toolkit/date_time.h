// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A local date and time, as the system's clock gives it.

namespace tk {

struct DateTime {
  int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

}  // namespace tk
