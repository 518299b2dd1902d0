// SPDX-License-Identifier: GPL-3.0-or-later
// Peak memory of a start whose hero's portrait is a picture of some size: a
// few kilobytes whose header claims 20000 x 20000 or 60000 x 60000 pixels
// must be refused from the header, near the game's idle memory; a 4000 x 3000
// phone photo is loaded. Then sixteen pictures of 2 KB claiming 5000 x 5000
// each (both portraits and seven items a side): the game decodes only what
// their controls show, so the start stays near its idle memory (the goal: at
// most 100 MB). Each case runs in a child process of its own, so every peak
// is that case's alone. Last, sixteen large pictures, plain and progressive,
// and crafted progressive ones whose one scan is repeated hundreds of times:
// the start's time of each (the goal: at most a second).
// jpeglib.h wants size_t and FILE declared before it.
// clang-format off
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
// clang-format on
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/game.h"
#include "files/item.h"
#include "names/start_dialog_names.h"
#include "support/jpeg.h"
#include "toolkit/application.h"

namespace fs = std::filesystem;

namespace {

struct FirstError : tk::MessageService {
  std::string text;
  void message(const std::string&, const std::string&) override {}
  void error(const std::string&, const std::string& t) override {
    if (text.empty()) text = t;
  }
  bool question(const std::string&, const std::string&) override { return false; }
};

// A photo-like picture: every pixel its own, so it compresses as photos do.
std::string Jpeg(int width, int height, bool progressive = false) {
  return velloran::testing::MakeJpeg(
      width, height,
      [](int y, std::vector<unsigned char>& row) {
        for (std::size_t i = 0; i < row.size(); ++i)
          row[i] = static_cast<unsigned char>(i * 7 + static_cast<std::size_t>(y));
      },
      progressive);
}

// A small picture whose header claims another size.
std::string Claiming(unsigned width, unsigned height) {
  return velloran::testing::Claiming(Jpeg(16, 16), width, height);
}

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// A picture of about 2 KB (noise does not compress) whose header claims another size.
std::string NoisyClaiming(unsigned width, unsigned height) {
  unsigned seed = 7;
  const std::string noise = velloran::testing::MakeJpeg(40, 40, [&seed](int, std::vector<unsigned char>& row) {
    for (unsigned char& c : row) c = static_cast<unsigned char>((seed = seed * 1103515245u + 12345u) >> 16);
  });
  return velloran::testing::Claiming(noise, width, height);
}

// Both sides with a portrait and an item in each of the seven slots, every
// picture `picture`.
void SixteenPictures(const fs::path& scratch, const std::string& picture) {
  const char* const kinds = "oqhabrz";
  const char* const slots[] = {"RightArm", "LeftArm", "Head", "Body", "Foot", "Ring", "Talisman"};
  for (const char* name : {"Волк", "Крыса"}) {
    const fs::path folder = scratch / "Characters" / name;
    std::ofstream(folder / (std::string(name) + ".JPG"), std::ios::binary) << picture;
    for (int i = 0; i < 7; ++i) {
      const fs::path slot = folder / "Equipement" / slots[i];
      fs::remove_all(slot);
      fs::create_directories(slot);
      velloran::ItemValues item;
      item.kind = kinds[i];
      std::ofstream(slot / "Вещь.wep", std::ios::binary) << velloran::ItemBytes(item);
      std::ofstream(slot / "Вещь.jpg", std::ios::binary) << picture;
    }
  }
}

[[noreturn]] void Start(const fs::path& scratch, const std::string& what, bool start);

// In a child: the game started on the bundled Волк against Крыса after
// `prepare` changed their files; prints the peak, the time and the first error box.
void Measure(const fs::path& scratch, const std::string& what, const std::function<void()>& prepare) {
  std::fflush(stdout);
  // The files are made by a child of their own, so that making them counts in no peak.
  for (int child = prepare ? 0 : 1; child < 2; ++child) {
    const pid_t pid = ::fork();
    if (pid != 0) {
      int status = 0;
      ::waitpid(pid, &status, 0);
      continue;
    }
    if (child == 0) {
      prepare();
      ::_exit(0);
    }
    Start(scratch, what, static_cast<bool>(prepare));
  }
}

void Start(const fs::path& scratch, const std::string& what, bool start) {
  FirstError boxes;
  tk::SystemClock clock;
  tk::LinearRandom random(1);
  tk::Application app(boxes, clock, random);
  auto world = velloran::createGame(app, velloran::DataFolder(scratch));
  const long idle = PeakKilobytes();
  const auto from = std::chrono::steady_clock::now();
  if (start) {
    (*world->Form3)[velloran::StartDialog::Edit1].setText("Волк");
    (*world->Form3)[velloran::StartDialog::Edit2].setText("Крыса");
    app.click((*world->Form3)[velloran::StartDialog::Button1]);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
  std::printf("  %-40s peak %6.1f MB (idle game %5.1f MB)  start %5.2f s  %s\n", what.c_str(),
              static_cast<double>(PeakKilobytes()) / 1024.0, static_cast<double>(idle) / 1024.0, seconds,
              boxes.text.empty() ? (start ? "loaded" : "") : boxes.text.c_str());
  std::fflush(stdout);
  ::_exit(0);
}

}  // namespace

int main() {
  std::string pattern = fs::absolute("picture_memory_bench.XXXXXX").string();
  if (!::mkdtemp(pattern.data())) return 1;
  const fs::path scratch = pattern;
  fs::copy(fs::path(VELLORAN_SOURCE_DIR) / "data" / "Characters", scratch / "Characters", fs::copy_options::recursive);

  // Every picture is made in the child that measures it, so no case's bytes
  // count in another's peak.
  const auto portrait = [&](std::function<std::string()> make) {
    return [&scratch, make] { std::ofstream(scratch / "Characters/Волк/Волк.JPG", std::ios::binary) << make(); };
  };
  std::printf("peak memory of the start sequence by the hero's portrait\n");
  Measure(scratch, "the game, nothing loaded", nullptr);
  Measure(scratch, "a 90 x 90 portrait", portrait([] { return Jpeg(90, 90); }));
  Measure(scratch, "20000 x 20000 claimed, " + std::to_string(Claiming(20000, 20000).size()) + " B",
          portrait([] { return Claiming(20000, 20000); }));
  Measure(scratch, "60000 x 60000 claimed, " + std::to_string(Claiming(60000, 60000).size()) + " B",
          portrait([] { return Claiming(60000, 60000); }));
  Measure(scratch, "4000 x 3000 photo", portrait([] { return Jpeg(4000, 3000); }));
  Measure(scratch, "4000 x 3000 progressive photo", portrait([] { return Jpeg(4000, 3000, true); }));
  Measure(scratch, "16384 x 1500 progressive", portrait([] { return Jpeg(16384, 1500, true); }));
  std::printf("sixteen pictures: both portraits and seven items a side\n");
  Measure(scratch, "16 x 5000 x 5000 claimed, " + std::to_string(NoisyClaiming(5000, 5000).size()) + " B each",
          [&] { SixteenPictures(scratch, NoisyClaiming(5000, 5000)); });
  // A progressive picture's work is its scans times the blocks each decodes:
  // crafted ones repeat a scan to the cap of scans, and the whole start must
  // still take at most a second.
  Measure(scratch, "16 x 4000 x 3000 photos", [&] { SixteenPictures(scratch, Jpeg(4000, 3000)); });
  Measure(scratch, "16 x 4000 x 3000 progressive photos", [&] { SixteenPictures(scratch, Jpeg(4000, 3000, true)); });
  Measure(scratch, "16 x 4896 x 4896 grey, 2 scans",
          [&] { SixteenPictures(scratch, velloran::testing::RepeatedScans(4896, 4896, 2)); });
  Measure(scratch,
          "16 x 4896 x 4896 grey, 499 scans, " +
              std::to_string(velloran::testing::RepeatedScans(4896, 4896, 499).size() / 1024) + " KB each",
          [&] { SixteenPictures(scratch, velloran::testing::RepeatedScans(4896, 4896, 499)); });
  Measure(scratch, "16 x 2000 x 2000 grey, 499 scans",
          [&] { SixteenPictures(scratch, velloran::testing::RepeatedScans(2000, 2000, 499)); });
  // Crafted to stay just below the bound of work, so that all sixteen are read.
  Measure(scratch, "16 x 4896 x 4896 grey, 10 scans",
          [&] { SixteenPictures(scratch, velloran::testing::RepeatedScans(4896, 4896, 10)); });
  Measure(scratch, "16 x 1000 x 1000 grey, 250 scans",
          [&] { SixteenPictures(scratch, velloran::testing::RepeatedScans(1000, 1000, 250)); });

  fs::remove_all(scratch);
  return 0;
}
