// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A forked child for tests that need a second real process: it runs a body,
// tells the parent it is ready through a pipe, and waits to be told to go on.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace velloran::testing {

// A child that runs step(0), step(1), ... until it is killed; returns once the
// first step is done, or -1 when no child could be made.
inline pid_t RepeatUntilKilled(const std::function<void(long)>& step) {
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(ready[0]);
    for (long i = 0;; ++i) {
      step(i);
      if (i == 0) {
        const char byte = 1;
        (void)!::write(ready[1], &byte, 1);
      }
    }
  }
  ::close(ready[1]);
  char byte = 0;
  (void)!::read(ready[0], &byte, 1);
  ::close(ready[0]);
  return pid;
}

class Child {
 public:
  // Runs body in a child; the child then signals ready and waits for finish()
  // (or dies when killed). Its exit status is body's result.
  explicit Child(const std::function<int()>& body) {
    int ready[2], go[2];
    if (::pipe(ready) != 0 || ::pipe(go) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(go[1]);
      const int status = body();
      const char byte = 1;
      (void)!::write(ready[1], &byte, 1);
      char answer;
      (void)!::read(go[0], &answer, 1);
      ::_exit(status);
    }
    ::close(ready[1]);
    ::close(go[0]);
    ready_ = ready[0];
    go_ = go[1];
  }
  ~Child() {
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      wait();
    }
    if (ready_ >= 0) ::close(ready_);
    if (go_ >= 0) ::close(go_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0; }
  // Blocks until the body has run; false when the child died first.
  bool ready() {
    char byte = 0;
    return ::read(ready_, &byte, 1) == 1;
  }
  // Lets the child leave; returns its wait status.
  int finish() {
    const char byte = 1;
    (void)!::write(go_, &byte, 1);
    return wait();
  }
  int kill() {
    ::kill(pid_, SIGKILL);
    return wait();
  }

 private:
  int wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    reaped_ = true;
    return status;
  }
  pid_t pid_ = -1;
  int ready_ = -1, go_ = -1;
  bool reaped_ = false;
};

}  // namespace velloran::testing
