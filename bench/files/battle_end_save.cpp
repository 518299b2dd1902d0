// SPDX-License-Identifier: GPL-3.0-or-later
// The battle-end save with a short and a long chronicle behind the hero: the
// save appends only the new battle, so its cost should not follow the file's
// size. The long chronicle is made sparse, so it costs no time or disk to make.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game.h"
#include "files/chronicle.h"
#include "game/recording.h"
#include "game/saving.h"
#include "names/battle_window_names.h"
#include "names/start_dialog_names.h"
#include "toolkit/application.h"

namespace fs = std::filesystem;

namespace {

struct SilentBoxes : tk::MessageService {
  void message(const std::string&, const std::string&) override {}
  void error(const std::string&, const std::string& text) override { std::printf("error: %s\n", text.c_str()); }
  bool question(const std::string&, const std::string& text) override {
    std::printf("question: %s\n", text.c_str());
    return false;
  }
};

// A chronicle of about the given size whose last line is whole: real lines,
// or a hole of zeros ended by CR LF.
void MakeChronicle(const fs::path& path, off_t size, bool sparse) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (sparse) {
    (void)!::ftruncate(fd, size - 2);
    (void)!::pwrite(fd, "\r\n", 2, size - 2);
  } else {
    std::string lines;
    while (static_cast<off_t>(lines.size()) < size) lines += velloran::EncodeChronicleLine("Волк кусает Крысу на 7");
    (void)!::write(fd, lines.data(), lines.size());
  }
  ::close(fd);
}

long PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

// The median of a few saves, in milliseconds.
double TimeSaves(velloran::World& world, int saves) {
  std::vector<double> times;
  for (int i = 0; i < saves; ++i) {
    const auto start = std::chrono::steady_clock::now();
    velloran::BattleEndSave(world);
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main() {
  std::string pattern = (fs::absolute("battle_end_save_bench.XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) return 1;
  const fs::path scratch = pattern;
  fs::copy(fs::path(VELLORAN_SOURCE_DIR) / "data" / "Characters", scratch / "Characters", fs::copy_options::recursive);

  SilentBoxes boxes;
  tk::SystemClock clock;
  tk::LinearRandom random(1);
  tk::Application app(boxes, clock, random);
  auto world = velloran::createGame(app, velloran::DataFolder(scratch));
  for (const char* edit : {"Edit1", "Edit2"})
    for (char32_t ch : std::u32string(edit == std::string("Edit1") ? U"Волк" : U"Крыса"))
      app.type(*world->Form3->find(edit), ch);
  app.click((*world->Form3)[velloran::StartDialog::Button1]);
  // One battle's chronicle: forty events.
  for (int i = 0; i < 40; ++i) {
    (*world->Form1)[velloran::BattleWindow::LastEvent].setText("Волк кусает Крысу на " + std::to_string(i));
    velloran::RecordChronicle(*world);
  }

  const fs::path chronicle = scratch / "Characters/Волк/Волк.chr";
  const struct {
    const char* what;
    off_t size;
    bool sparse;
  } sizes[] = {{"1 MB", 1 << 20, false}, {"500 MB", off_t{500} << 20, true}};
  double first = 0;
  std::printf("battle-end save of a hero with one battle of 40 events (median of 15 saves)\n");
  for (const auto& s : sizes) {
    MakeChronicle(chronicle, s.size, s.sparse);
    const double ms = TimeSaves(*world, 15);
    if (first == 0) first = ms;
    std::printf("  chronicle %-7s %8.2f ms   peak memory %4ld MB   ratio to 1 MB %.2f\n", s.what, ms, PeakMegabytes(),
                ms / first);
  }
  world.reset();
  fs::remove_all(scratch);
  return 0;
}
