// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a long chronicle: `velloran-forge decode chronicle` of a 300 MB
// chronicle, and the workshop's battles of the hero that owns it. Both read it
// line by line, so their memory follows a battle, not the file (the goal: at
// most 64 MB for 300 MB). Each runs in a child process of its own, and the
// figures are that child's peak memory and time.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "files/chronicle.h"
#include "toolkit/cp1251.h"
#include "workshop/battles.h"

namespace fs = std::filesystem;

namespace {

// About `megabytes` of battles of forty events, each after its mark.
void MakeChronicle(const fs::path& path, int megabytes) {
  std::string battle;
  for (int i = 0; i < 40; ++i)
    battle += velloran::EncodeChronicleLine("Волк ударил Крысау = " + std::to_string(i % 9 + 1));
  battle += velloran::EncodeChronicleLine("Волк ударил Крысау = 9Крыса убит!Волк получил 120 опыта");
  battle += velloran::EncodeChronicleLine("Волк получил 57 золота");
  battle = tk::utf8ToCp1251(battle);
  std::ofstream out(path, std::ios::binary);
  const std::uint64_t size = std::uint64_t(megabytes) << 20;
  for (std::uint64_t written = 0, n = 0; written < size; ++n) {
    const std::string mark = tk::utf8ToCp1251(velloran::EncodeChronicleLine(
        velloran::BattleMarkText(tk::DateTime{2024, 3, 7, int(n / 3600 % 24), int(n / 60 % 60), int(n % 60)})));
    out << mark << battle;
    written += mark.size() + battle.size();
  }
}

struct Run {
  long peakKilobytes = 0;
  double seconds = 0;
  int status = 0;
};

// `body` in a child of its own: its peak memory and time.
Run InChild(const std::function<int()>& body) {
  std::fflush(stdout);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  return {usage.ru_maxrss, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), status};
}

void Print(const char* what, const Run& run, const std::string& note) {
  std::printf("  %-44s peak %7.1f MB  %6.2f s  %s\n", what, static_cast<double>(run.peakKilobytes) / 1024.0,
              run.seconds, note.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const int megabytes = argc > 1 ? std::atoi(argv[1]) : 300;
  std::string pattern = fs::absolute("chronicle_reading_bench.XXXXXX").string();
  if (!::mkdtemp(pattern.data())) return 1;
  const fs::path scratch = pattern;
  fs::create_directories(scratch / "Characters");
  fs::copy(fs::path(VELLORAN_SOURCE_DIR) / "data" / "Characters" / "Волк", scratch / "Characters" / "Волк",
           fs::copy_options::recursive);
  const fs::path chronicle = scratch / "Characters" / "Волк" / "Волк.chr";
  MakeChronicle(chronicle, megabytes);
  std::printf("reading a chronicle of %.0f MB\n", static_cast<double>(fs::file_size(chronicle)) / (1 << 20));

  const Run forge = InChild([&] {
    if (!std::freopen("/dev/null", "w", stdout)) return 126;
    ::execl(VELLORAN_FORGE, VELLORAN_FORGE, "decode", "chronicle", chronicle.c_str(), nullptr);
    return 127;
  });
  Print("velloran-forge decode chronicle", forge, "exit " + std::to_string(WEXITSTATUS(forge.status)));

  const Run workshop = InChild([&] {
    const std::vector<workshop::Battle> battles = workshop::ReadHeroBattles(scratch, "Волк");
    std::printf("  (%zu battles)\n", battles.size());
    std::fflush(stdout);
    return 0;
  });
  Print("the workshop's battles of the hero", workshop, "");

  fs::remove_all(scratch);
  return 0;
}
