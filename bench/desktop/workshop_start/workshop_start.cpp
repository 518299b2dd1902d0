// SPDX-License-Identifier: GPL-3.0-or-later
// The workshop's start on a data folder a maker may have: how long until its
// window is shown on its first character, and its peak memory, with a FIFO in
// the first character's portrait place, a sparse record of 600 MB as its
// character file (which the workshop looks at again every 1.5 s), two
// portraits of 5000 x 5000, and all of them at once (the goal: within a
// second and 100 MB). Each case starts in a child process of its own, its
// files made by another, so every peak is that start's alone; a start that
// takes more than 20 s is stopped and said so.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "boxes.h"
#include "desktop/startup.h"
#include "look.h"
#include "support/jpeg.h"
#include "workshop_window.h"

namespace fs = std::filesystem;

namespace {

// Asks nothing: the start shows no box.
class NoBoxes : public workshop::ui::Boxes {
 public:
  void error(QWidget*, const QString&) override {}
  bool confirm(QWidget*, const QString&) override { return false; }
  std::optional<QString> askText(QWidget*, const QString&, const QString&) override { return std::nullopt; }
  std::optional<QString> choosePicture(QWidget*) override { return std::nullopt; }
};

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// A photo-sized picture that compresses as a smooth one does.
std::string Portrait5000() {
  return velloran::testing::MakeJpeg(5000, 5000, [](int y, std::vector<unsigned char>& row) {
    for (std::size_t i = 0; i < row.size(); ++i)
      row[i] = static_cast<unsigned char>((i / 3 + static_cast<std::size_t>(y)) / 40);
  });
}

void FifoPortrait(const fs::path& data) {
  const fs::path portrait = data / "Characters/Воин/Воин.JPG";
  fs::remove(portrait);
  ::mkfifo(portrait.c_str(), 0600);
}

void HugeRecord(const fs::path& data) {
  const fs::path record = data / "Characters/Воин/Воин.hed";
  std::ofstream(record, std::ios::binary | std::ios::trunc).close();
  fs::resize_file(record, std::uintmax_t{600} << 20);
}

void LargePortraits(const fs::path& data) {
  const std::string picture = Portrait5000();
  for (const char* name : {"Дракон", "Орк"})
    std::ofstream(data / "Characters" / name / (std::string(name) + ".JPG"), std::ios::binary) << picture;
}

// In a child: the workshop's window made and shown on the folder.
[[noreturn]] void Start(const fs::path& data) {
  const auto from = std::chrono::steady_clock::now();
  static int argc = 1;
  static char name[] = "workshop_start";
  static char* argv[] = {name, nullptr};
  // The offscreen platform's words on what it lacks are not the figures.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  QApplication app(argc, argv);
  velloran::desktop::InstallQtTranslations(app);
  workshop::ui::applyLook(app);
  NoBoxes boxes;
  workshop::ui::WorkshopWindow window(data, boxes);
  window.show();
  QApplication::processEvents();
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
  std::printf(" %8.0f ms %8.1f MiB   on %s\n", ms, static_cast<double>(PeakKilobytes()) / 1024.0,
              window.current().toStdString().c_str());
  std::fflush(stdout);
  ::_exit(0);
}

// Makes a fresh copy of the bundled folder, `prepare` changes it (in a child
// of its own), then a second child starts the workshop on it.
void Measure(const fs::path& scratch, const char* what,
             const std::vector<std::function<void(const fs::path&)>>& prepare) {
  const fs::path data = scratch / "data";
  fs::remove_all(data);
  fs::create_directories(data);
  fs::copy(fs::path(VELLORAN_SOURCE_DIR) / "data" / "Characters", data / "Characters", fs::copy_options::recursive);
  std::printf("  %-44s", what);
  std::fflush(stdout);
  if (const pid_t maker = ::fork(); maker == 0) {
    for (const auto& step : prepare) step(data);
    ::_exit(0);
  } else {
    ::waitpid(maker, nullptr, 0);
  }
  const pid_t pid = ::fork();
  if (pid == 0) Start(data);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      std::printf(" not shown within 20 s: stopped\n");
      break;
    }
    ::usleep(10'000);
  }
  fs::remove_all(data);
}

}  // namespace

int main() {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  std::string pattern = fs::absolute("workshop_start_bench.XXXXXX").string();
  if (!::mkdtemp(pattern.data())) return 1;
  const fs::path scratch = pattern;
  std::printf("the workshop's start until its window is shown, and its peak memory\n");
  std::printf("  %-44s %11s %12s\n", "data folder", "start", "peak");
  Measure(scratch, "the bundled characters", {});
  Measure(scratch, "a FIFO in the first character's portrait", {FifoPortrait});
  Measure(scratch, "a sparse record of 600 MB, the first's", {HugeRecord});
  Measure(scratch, "two portraits of 5000 x 5000", {LargePortraits});
  Measure(scratch, "all of them", {FifoPortrait, HugeRecord, LargePortraits});
  fs::remove_all(scratch);
  return 0;
}
