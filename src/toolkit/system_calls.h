// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The few system-call loops the file code shares.
#include <string>
#include <string_view>

#include "toolkit/file_path.h"

namespace tk {

// Writes every byte at the descriptor's position; false with errno set on failure.
bool writeAll(int fd, std::string_view bytes);
// flock, retried when a signal interrupts it; false with errno set on failure.
bool lockFile(int fd, int how);
// `<what> "<path>". <the system's reason for code>`
[[noreturn]] void failWith(const std::string& what, const FilePath& path, int code);

}  // namespace tk
