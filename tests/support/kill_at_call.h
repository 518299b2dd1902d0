// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A kill at each step: the body runs in a child traced by the test, which
// kills it as it enters its n-th system call, before that call runs. Trying
// n = 1, 2, ... until the body ends by itself kills it once at every step.
// The same child can instead have its n-th call fail with an error, as a
// failing disk would, and go on.
//
// Only the calls that change files can be counted: the disk changes at those
// alone, so a kill anywhere between two of them leaves what a kill as the
// second one begins leaves, and n = 1, 2, ... then reaches every state a kill
// can leave. A filter in the child (seccomp) stops it at those calls only, so
// a body of thousands of calls runs at nearly its own speed.
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace velloran::testing {

struct KillAtCall {
  bool traced = true;   // false where the system lets no test trace its child
  bool killed = false;  // false: the body ended before its n-th call
  int calls = 0;        // the calls it entered (that were counted)
  int status = 0;       // the child's wait status when it ended by itself
};

// Which calls count: all, those that change files, those on files at all
// (the changing ones, and opening, reading, looking at, closing and locking).
enum class Calls { All, ChangingFiles, OnFiles };

namespace detail {

// The calls that can change a file or a folder's entries; openat only with a
// flag that can.
inline const std::vector<long>& ChangingCalls() {
  static const std::vector<long> calls = {
    SYS_write,
    SYS_pwrite64,
    SYS_writev,
    SYS_fsync,
    SYS_fdatasync,
    SYS_ftruncate,
    SYS_fchmod,
    SYS_fchmodat,
    SYS_renameat,
    SYS_renameat2,
    SYS_linkat,
    SYS_unlinkat,
    SYS_mkdirat,
    SYS_symlinkat,
    SYS_fallocate,
    SYS_copy_file_range,
#if defined(SYS_rename)
    SYS_rename,
    SYS_link,
    SYS_unlink,
    SYS_mkdir,
    SYS_rmdir,
    SYS_open,
    SYS_creat,
#endif
  };
  return calls;
}
// An unnamed file (O_TMPFILE) is opened for writing too; O_TMPFILE itself holds
// O_DIRECTORY's bit, which every folder's open has.
inline constexpr std::uint32_t ChangingOpenFlags = O_WRONLY | O_RDWR | O_CREAT | O_TRUNC;
inline const std::vector<long>& ReadingCalls() {
  static const std::vector<long> calls = {SYS_openat, SYS_read,       SYS_pread64, SYS_readv,     SYS_close,
                                          SYS_fstat,  SYS_newfstatat, SYS_statx,   SYS_faccessat, SYS_faccessat2,
                                          SYS_flock,  SYS_getdents64, SYS_lseek,   SYS_fcntl};
  return calls;
}

inline bool Counts(Calls counted, const __ptrace_syscall_info& info) {
  if (counted == Calls::All) return true;
  const auto nr = static_cast<long>(info.entry.nr);
  if (nr == SYS_openat && (info.entry.args[2] & ChangingOpenFlags) != 0) return true;
  for (long call : ChangingCalls())
    if (nr == call) return true;
  if (counted == Calls::OnFiles)
    for (long call : ReadingCalls())
      if (nr == call) return true;
  return false;
}

#if defined(__x86_64__)
inline constexpr std::uint32_t ThisArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
inline constexpr std::uint32_t ThisArch = AUDIT_ARCH_AARCH64;
#else
inline constexpr std::uint32_t ThisArch = 0;
#endif

// In the child: its changing calls stop it for the tracer, and no other call
// does. False where the system has no such filter.
inline bool StopAtChangingCalls() {
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the flags' low half is read first");
  if (ThisArch == 0) return false;
  std::vector<sock_filter> f;
  const auto load = [&f](std::size_t at) { f.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, static_cast<__u32>(at))); };
  load(offsetof(seccomp_data, arch));
  f.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, ThisArch, 1, 0));
  f.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  load(offsetof(seccomp_data, nr));
  for (long call : ChangingCalls()) {
    f.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<__u32>(call), 0, 1));
    f.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRACE));
  }
  f.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat, 0, 3));
  load(offsetof(seccomp_data, args) + 2 * sizeof(__u64));
  f.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, ChangingOpenFlags, 0, 1));
  f.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRACE));
  f.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  const sock_fprog program{static_cast<unsigned short>(f.size()), f.data()};
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program, 0, 0) == 0;
}

// Whether the traced child can be made to fail a call here.
#if defined(__x86_64__)
inline constexpr bool CanFailCalls = true;
// At the entry of a call: it is skipped. At its exit: it returns -error.
inline bool FailCall(pid_t pid, bool entry, int error) {
  user_regs_struct regs{};
  if (::ptrace(PTRACE_GETREGS, pid, nullptr, &regs) != 0) return false;
  if (entry)
    regs.orig_rax = static_cast<unsigned long long>(-1);
  else
    regs.rax = static_cast<unsigned long long>(-static_cast<long long>(error));
  return ::ptrace(PTRACE_SETREGS, pid, nullptr, &regs) == 0;
}
#else
inline constexpr bool CanFailCalls = false;
inline bool FailCall(pid_t, bool, int) { return false; }
#endif

// Kills the child at its n-th call, or with `error`, makes that call fail.
inline KillAtCall Run(const std::function<void()>& body, int n, int error, Calls counted) {
  KillAtCall result;
  if (error != 0 && !CanFailCalls) {
    result.traced = false;
    return result;
  }
  int ready[2];
  if (::pipe2(ready, O_CLOEXEC) != 0 || ::fcntl(ready[0], F_SETFL, O_NONBLOCK) != 0) {
    result.traced = false;
    return result;
  }
  const pid_t pid = ::fork();
  if (pid < 0) {
    result.traced = false;
    return result;
  }
  if (pid == 0) {
    ::close(ready[0]);
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(99);
    ::raise(SIGSTOP);
    // Says whether the filter is in place, so the tracer knows how the child stops.
    const char filtered = counted == Calls::ChangingFiles && StopAtChangingCalls() ? 1 : 0;
    (void)!::write(ready[1], &filtered, 1);
    ::close(ready[1]);
    body();
    ::_exit(0);
  }
  ::close(ready[1]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  const long options = PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL | PTRACE_O_TRACESECCOMP;
  if (!WIFSTOPPED(status) || ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, reinterpret_cast<void*>(options)) != 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    ::close(ready[0]);
    result.traced = false;
    return result;
  }
  // Up to the filter's answer the child is run call by call; a filtered one then
  // stops only at its changing calls.
  bool filtered = false, answered = false;
  int signal = 0;
  bool failing = false;  // between the entry and the exit of the failed call
  for (;;) {
    const __ptrace_request request = filtered ? PTRACE_CONT : PTRACE_SYSCALL;
    if (::ptrace(request, pid, nullptr, reinterpret_cast<void*>(static_cast<std::intptr_t>(signal))) != 0) break;
    signal = 0;
    if (::waitpid(pid, &status, 0) < 0) break;
    if (WIFEXITED(status) || WIFSIGNALED(status)) {
      result.status = status;
      ::close(ready[0]);
      return result;
    }
    if (!WIFSTOPPED(status)) continue;
    const bool seccompStop = status >> 8 == (SIGTRAP | (PTRACE_EVENT_SECCOMP << 8));
    if (!seccompStop && WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      signal = WSTOPSIG(status);  // the child's own signals go on to it
      continue;
    }
    __ptrace_syscall_info info{};
    if (::ptrace(PTRACE_GET_SYSCALL_INFO, pid, reinterpret_cast<void*>(sizeof info), &info) <= 0) {
      result.traced = false;
      break;
    }
    if (!answered) {
      // The child says whether it filters before it makes any call that counts.
      char byte = 0;
      if (::read(ready[0], &byte, 1) == 1) {
        answered = true;
        filtered = byte == 1;
      }
      continue;
    }
    if (info.op == PTRACE_SYSCALL_INFO_EXIT) {
      if (failing && !FailCall(pid, false, error)) {
        result.traced = false;
        break;
      }
      failing = false;
      continue;
    }
    if (!seccompStop && !Counts(counted, info)) continue;
    if (++result.calls != n) continue;
    result.killed = error == 0;
    if (result.killed) break;
    if (!FailCall(pid, true, error)) {
      result.traced = false;
      break;
    }
    failing = true;
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  ::close(ready[0]);
  return result;
}

}  // namespace detail

inline KillAtCall RunKilledAtCall(const std::function<void()>& body, int n, Calls counted = Calls::All) {
  return detail::Run(body, n, 0, counted);
}

// The body's n-th call on files fails with `error` (EIO, ENOSPC) without
// running, and the body goes on; `calls` then counts every such call it made.
// Calls of other kinds (memory, time) never fail. Not traced where the test
// cannot change a call's result (only x86-64 here).
inline KillAtCall RunFailingAtCall(const std::function<void()>& body, int n, int error) {
  return detail::Run(body, n, error, Calls::OnFiles);
}

}  // namespace velloran::testing
