// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs a piece of a test as an ordinary player would: root may read anything,
// so under root the body runs in a child that has become "nobody" first.
// A test that cannot become "nobody" (one whose fixture root made) skips as
// root with VELLORAN_SKIP_AS_ROOT(); scripts/test-as-user finds the tests that
// do and runs them as an ordinary user, so that CI, which runs as root, still
// sees them assert.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#define VELLORAN_SKIP_AS_ROOT()                                                               \
  do {                                                                                        \
    if (::geteuid() == 0) GTEST_SKIP() << "root may write anything: run as an ordinary user"; \
  } while (false)

namespace velloran::testing {

// The text the body returns, or "child failed" when it could not run.
inline std::string AsPlayer(const std::function<std::string()>& body) {
  if (::geteuid() != 0) return body();
  int out[2];
  if (::pipe(out) != 0) return "child failed";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(out[0]);
    std::string text = "child failed";
    if (::setgid(65534) == 0 && ::setuid(65534) == 0) text = body();
    (void)!::write(out[1], text.data(), text.size());
    ::_exit(0);
  }
  ::close(out[1]);
  std::string text;
  char buffer[512];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return text;
}

}  // namespace velloran::testing
