// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A disk that fills up while a file is written: writes past the limit fail with
// EFBIG, for every user, root included.
#include <sys/resource.h>

#include <csignal>

namespace velloran::testing {

class SmallFileLimit {
 public:
  explicit SmallFileLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old_;
    small.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &small);
  }
  ~SmallFileLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldSignal_);
  }

 private:
  rlimit old_{};
  void (*oldSignal_)(int) = nullptr;
};

}  // namespace velloran::testing
