// Peak memory of a start whose hero's portrait is a picture of some size: a
// few kilobytes whose header claims 20000 x 20000 or 60000 x 60000 pixels
// must be refused from the header, near the game's idle memory; a 4000 x 3000
// phone photo is loaded. Each case runs in a child process of its own, so
// every peak is that case's alone.
// jpeglib.h wants size_t and FILE declared before it.
// clang-format off
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
// clang-format on
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/game.h"
#include "names/start_dialog.h"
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

std::string Jpeg(int width, int height) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
  while (info.next_scanline < info.image_height) {
    for (std::size_t i = 0; i < row.size(); ++i) row[i] = static_cast<unsigned char>(i * 7 + info.next_scanline);
    unsigned char* rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  std::string bytes(reinterpret_cast<char*>(buffer), size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return bytes;
}

// A small picture whose header claims another size.
std::string Claiming(unsigned width, unsigned height) {
  std::string jpeg = Jpeg(16, 16);
  const std::size_t sof = jpeg.find("\xFF\xC0");
  jpeg[sof + 5] = static_cast<char>(height >> 8);
  jpeg[sof + 6] = static_cast<char>(height & 0xFF);
  jpeg[sof + 7] = static_cast<char>(width >> 8);
  jpeg[sof + 8] = static_cast<char>(width & 0xFF);
  return jpeg;
}

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// In a child: the game started on the bundled Волк with `portrait` as its
// picture; prints the peak and the first error box.
void Measure(const fs::path& scratch, const char* what, const std::string* portrait) {
  std::fflush(stdout);
  const pid_t pid = ::fork();
  if (pid != 0) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return;
  }
  if (portrait) std::ofstream(scratch / "Characters/Волк/Волк.JPG", std::ios::binary) << *portrait;
  FirstError boxes;
  tk::SystemClock clock;
  tk::LinearRandom random(1);
  tk::Application app(boxes, clock, random);
  auto world = velloran::createGame(app, velloran::DataFolder(scratch));
  const long idle = PeakKilobytes();
  if (portrait) {
    (*world->Form3)[velloran::StartDialog::Edit1].setText("Волк");
    (*world->Form3)[velloran::StartDialog::Edit2].setText("Крыса");
    app.click((*world->Form3)[velloran::StartDialog::Button1]);
  }
  std::printf("  %-28s peak %6.1f MB (idle game %5.1f MB)  %s\n", what, static_cast<double>(PeakKilobytes()) / 1024.0,
              static_cast<double>(idle) / 1024.0, boxes.text.empty() ? (portrait ? "loaded" : "") : boxes.text.c_str());
  std::fflush(stdout);
  ::_exit(0);
}

}  // namespace

int main() {
  std::string pattern = fs::absolute("picture_memory_bench.XXXXXX").string();
  if (!::mkdtemp(pattern.data())) return 1;
  const fs::path scratch = pattern;
  fs::copy(fs::path(VELLORAN_SOURCE_DIR) / "data" / "Characters", scratch / "Characters", fs::copy_options::recursive);

  const std::string claims20000 = Claiming(20000, 20000);
  const std::string claims60000 = Claiming(60000, 60000);
  const std::string photo = Jpeg(4000, 3000);
  const std::string bundled = Jpeg(90, 90);
  std::printf("peak memory of the start sequence by the hero's portrait\n");
  Measure(scratch, "the game, nothing loaded", nullptr);
  Measure(scratch, "a 90 x 90 portrait", &bundled);
  Measure(scratch, ("20000 x 20000 claimed, " + std::to_string(claims20000.size()) + " B").c_str(), &claims20000);
  Measure(scratch, ("60000 x 60000 claimed, " + std::to_string(claims60000.size()) + " B").c_str(), &claims60000);
  Measure(scratch, ("4000 x 3000 photo, " + std::to_string(photo.size() / 1024) + " KB").c_str(), &photo);

  fs::remove_all(scratch);
  return 0;
}
