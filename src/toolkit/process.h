// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Settings every program of the game makes before anything else.

namespace tk {

// A write past the file-size limit (ulimit -f) then fails with EFBIG and takes
// the normal error path, instead of the signal killing the program mid-save.
void ignoreFileSizeLimitSignal();

}  // namespace tk
