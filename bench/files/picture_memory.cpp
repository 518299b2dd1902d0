// SPDX-License-Identifier: GPL-3.0-or-later
// Peak memory of a start whose hero's portrait is a picture of some size: a
// few kilobytes whose header claims 20000 x 20000 or 60000 x 60000 pixels
// must be refused from the header, near the game's idle memory; a 4000 x 3000
// phone photo is loaded. Then sixteen pictures of 2 KB claiming 5000 x 5000
// each (both portraits and seven items a side): the game decodes only what
// their controls show, so the start stays near its idle memory (the goal: at
// most 100 MB). Each case runs in a child process of its own, so every peak
// is that case's alone. Last, sixteen large pictures, plain, progressive,
// dense and crafted progressive ones whose one scan is repeated hundreds of
// times: the start's time of each (the goal: at most a second), beside the
// time the same sixteen take to decode without the bound of work that a
// character's pictures share (as the start read them before it had one).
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
#include "files/character_reading.h"
#include "files/item.h"
#include "names/start_dialog_names.h"
#include "support/jpeg.h"
#include "toolkit/application.h"
#include "toolkit/input_file.h"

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
  return velloran::testing::Claiming(velloran::testing::NoisyJpeg(40, 40, 127, false), width, height);
}

const char* const Sides[] = {"Волк", "Крыса"};

fs::path PortraitFile(const fs::path& scratch, const char* name) {
  return scratch / "Characters" / name / (std::string(name) + ".JPG");
}
fs::path ItemPictureFile(const fs::path& scratch, const char* name, const velloran::EquipmentSlot& slot) {
  return scratch / "Characters" / name / "Equipement" / std::string(slot.folder) / "Вещь.jpg";
}

// Both sides with a portrait `portrait` and an item in each of the seven
// slots, every item's picture `item` (the portrait's when none).
void SixteenPictures(const fs::path& scratch, const std::string& portrait, const std::string& item = {}) {
  for (const char* name : Sides) {
    std::ofstream(PortraitFile(scratch, name), std::ios::binary) << portrait;
    for (const velloran::EquipmentSlot& s : velloran::EquipmentSlots) {
      const fs::path slot = ItemPictureFile(scratch, name, s).parent_path();
      fs::remove_all(slot);
      fs::create_directories(slot);
      velloran::ItemValues values;
      values.kind = static_cast<char>(s.kinds.front());
      std::ofstream(slot / "Вещь.wep", std::ios::binary) << velloran::ItemBytes(values);
      std::ofstream(slot / "Вещь.jpg", std::ios::binary) << (item.empty() ? portrait : item);
    }
  }
}

// In a child: the sixteen pictures SixteenPictures made, decoded in the
// start's order as far as their controls show them within the game's memory
// budget, but with no bound of work; stops at the first refused, as the start
// does.
void DecodeUnbounded(const fs::path& scratch) {
  std::fflush(stdout);
  if (::fork() != 0) {
    int status = 0;
    ::wait(&status);
    return;
  }
  tk::PictureBudget budget(tk::GamePictureBudget);
  std::vector<tk::JpegPicture> held;
  std::string refused;
  const auto from = std::chrono::steady_clock::now();
  for (const char* name : Sides) {
    std::vector<std::pair<fs::path, velloran::PictureFrame>> pictures{
        {PortraitFile(scratch, name), velloran::PortraitFrame}};
    for (const velloran::EquipmentSlot& slot : velloran::EquipmentSlots)
      pictures.emplace_back(ItemPictureFile(scratch, name, slot), slot.frame);
    for (const auto& [file, frame] : pictures) {
      try {
        tk::InputFile in{tk::FilePath(file)};
        held.push_back(tk::readJpeg(in, {frame.width, frame.height, &budget}));
      } catch (const std::exception& e) {
        refused = e.what();
        break;
      }
    }
    if (!refused.empty()) break;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
  // Named below the data folder, as the start names them.
  const std::string folder = scratch.string() + "/";
  if (const std::size_t at = refused.find(folder); at != std::string::npos) refused.erase(at, folder.size());
  std::printf("    %-76s start %5.2f s  %s\n", "the same, no bound of work", seconds,
              refused.empty() ? "loaded" : refused.c_str());
  std::fflush(stdout);
  ::_exit(0);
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
  // The start, then the same pictures decoded with no bound of work.
  const auto sixteen = [&](const std::string& what, std::function<std::string()> portraits,
                           std::function<std::string()> items = {}) {
    Measure(scratch, what, [&] { SixteenPictures(scratch, portraits(), items ? items() : std::string()); });
    DecodeUnbounded(scratch);
  };
  using velloran::testing::NoisyJpeg;
  using velloran::testing::RepeatedScans;
  sixteen("16 x 5000 x 5000 claimed, " + std::to_string(NoisyClaiming(5000, 5000).size()) + " B each",
          [] { return NoisyClaiming(5000, 5000); });
  sixteen("16 x 4000 x 3000 photos", [] { return Jpeg(4000, 3000); });
  // What makers use: a phone photo as each portrait, small item pictures.
  sixteen(
      "2 x 4000 x 3000 progressive photos, items", [] { return Jpeg(4000, 3000, true); },
      [] { return Jpeg(66, 81, true); });
  sixteen(
      "2 x 4000 x 3000 dense progressive, items", [] { return NoisyJpeg(4000, 3000, 127, true); },
      [] { return Jpeg(66, 81); });
  sixteen("16 x 4000 x 3000 progressive photos", [] { return Jpeg(4000, 3000, true); });
  // Dense data costs by its bytes.
  sixteen("16 x 4000 x 3000 dense progressive, 3 MB", [] { return NoisyJpeg(4000, 3000, 40, true); });
  sixteen("16 x 2000 x 2000 dense arithmetic", [] { return NoisyJpeg(2000, 2000, 32, true, true); });
  // A progressive picture's work is also its scans times the blocks each
  // decodes: crafted ones repeat a scan to the cap of scans.
  sixteen("16 x 4896 x 4896 grey, 2 scans", [] { return RepeatedScans(4896, 4896, 2); });
  sixteen(
      "16 x 4896 x 4896 grey, 499 scans, " + std::to_string(RepeatedScans(4896, 4896, 499).size() / 1024) + " KB each",
      [] { return RepeatedScans(4896, 4896, 499); });
  sixteen("16 x 2000 x 2000 grey, 499 scans", [] { return RepeatedScans(2000, 2000, 499); });
  // Crafted to stay just below the bound of one picture's scans.
  sixteen("16 x 4896 x 4896 grey, 10 scans", [] { return RepeatedScans(4896, 4896, 10); });
  sixteen("16 x 1000 x 1000 grey, 250 scans", [] { return RepeatedScans(1000, 1000, 250); });

  fs::remove_all(scratch);
  return 0;
}
