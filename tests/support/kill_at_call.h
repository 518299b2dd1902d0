// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A kill at each step: the body runs in a child traced by the test, which
// kills it as it enters its n-th system call, before that call runs. Trying
// n = 1, 2, ... until the body ends by itself kills it once at every step.
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>

namespace velloran::testing {

struct KillAtCall {
  bool traced = true;   // false where the system lets no test trace its child
  bool killed = false;  // false: the body ended before its n-th call
  int calls = 0;        // the calls it entered
};

inline KillAtCall RunKilledAtCall(const std::function<void()>& body, int n) {
  KillAtCall result;
  const pid_t pid = ::fork();
  if (pid < 0) {
    result.traced = false;
    return result;
  }
  if (pid == 0) {
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(99);
    ::raise(SIGSTOP);
    body();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFSTOPPED(status) ||
      ::ptrace(PTRACE_SETOPTIONS, pid, nullptr,
               reinterpret_cast<void*>(std::intptr_t{PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL})) != 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    result.traced = false;
    return result;
  }
  int signal = 0;
  for (;;) {
    if (::ptrace(PTRACE_SYSCALL, pid, nullptr, reinterpret_cast<void*>(static_cast<std::intptr_t>(signal))) != 0) break;
    signal = 0;
    if (::waitpid(pid, &status, 0) < 0 || WIFEXITED(status) || WIFSIGNALED(status)) return result;
    if (!WIFSTOPPED(status)) continue;
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      signal = WSTOPSIG(status);  // the child's own signals go on to it
      continue;
    }
    __ptrace_syscall_info info{};
    if (::ptrace(PTRACE_GET_SYSCALL_INFO, pid, reinterpret_cast<void*>(sizeof info), &info) <= 0) {
      result.traced = false;
      break;
    }
    if (info.op != PTRACE_SYSCALL_INFO_ENTRY) continue;
    if (++result.calls == n) {
      result.killed = true;
      break;
    }
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return result;
}

}  // namespace velloran::testing
