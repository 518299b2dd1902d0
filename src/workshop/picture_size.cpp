// SPDX-License-Identifier: GPL-3.0-or-later
#include "workshop/picture_size.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <vector>

#include "toolkit/input_file.h"

namespace workshop {
namespace {

// Rounds to the nearest million, for the messages only: 1'499'999 gives 1 and 1'500'000 gives 2.
// The limit itself is compared in exact pixels.
std::int64_t Megapixels(std::int64_t pixels) { return (pixels + 500'000) / 1'000'000; }

}  // namespace

// A picture that fits keeps its size. Otherwise the longer side becomes DecodedSide and the other
// follows in proportion, rounded down: one twice as wide as high gets half of DecodedSide as its
// height. The product is taken in 64 bits so that it cannot overflow int.
std::pair<int, int> DecodedSize(int width, int height) {
  if (width <= DecodedSide && height <= DecodedSide) return {width, height};
  if (width >= height) return {DecodedSide, static_cast<int>(std::int64_t{DecodedSide} * height / std::max(1, width))};
  return {static_cast<int>(std::int64_t{DecodedSide} * width / std::max(1, height)), DecodedSide};
}

std::optional<std::string> PictureSizeProblem(int width, int height, std::string_view format,
                                              std::int64_t wholeBudget) {
  const std::int64_t pixels = std::int64_t{width} * height;
  const bool jpeg = format == "jpeg" || format == "jpg";
  // A JPEG is held to LargestJpeg alone. Other formats may also take no more than a quarter of the
  // budget: 40'000'000 allows 10'000'000 pixels, if LargestJpeg is not lower. A budget of zero or
  // less sets no limit of its own.
  const std::int64_t allowed = jpeg || wholeBudget <= 0 ? LargestJpeg : std::min(LargestJpeg, wholeBudget / 4);
  if (pixels <= allowed) return std::nullopt;
  const std::string said = "Картинка " + std::to_string(width) + " x " + std::to_string(height) + " (" +
                           std::to_string(Megapixels(pixels)) + " Мп) слишком велика: ";
  if (jpeg) return said + "мастерская берёт фотографии JPEG до " + std::to_string(Megapixels(allowed)) + " Мп.";
  std::string name(format);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return said + "картинки " + name + " мастерская читает до " + std::to_string(Megapixels(allowed)) +
         " Мп. Сохраните её как JPEG или уменьшите.";
}

namespace {

// The file's bytes one at a time, read a block at a time.
class Bytes {
 public:
  explicit Bytes(tk::InputFile& file) : file_(file), block_(64 * 1024) {}
  // The next byte, or -1 at the end.
  int next() {
    // Both start at 0, so the first call reads a block. The offset moves by what was really read,
    // so a short read loses nothing.
    if (at_ == filled_) {
      const std::ptrdiff_t n = file_.readAt(block_.data(), block_.size(), offset_);
      if (n < 0) file_.readFailed();
      if (n == 0) return -1;
      offset_ += static_cast<std::uint64_t>(n);
      filled_ = static_cast<std::size_t>(n);
      at_ = 0;
    }
    // Through unsigned char, a byte of 0xFF comes out as 255 and cannot be mistaken for the -1 of
    // the end.
    return static_cast<unsigned char>(block_[at_++]);
  }
  // Skips `count` bytes; false when the file ends first.
  bool skip(std::size_t count) {
    for (; count > 0; --count)
      if (next() < 0) return false;
    return true;
  }

 private:
  tk::InputFile& file_;
  std::vector<char> block_;
  std::uint64_t offset_ = 0;
  std::size_t at_ = 0, filled_ = 0;
};

constexpr int Marker = 0xFF, StartOfImage = 0xD8, EndOfImage = 0xD9, StartOfScan = 0xDA;

// These markers have no length after them; reading one would swallow the bytes of whatever
// follows.
bool StandsAlone(int marker) { return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7); }

// The code of the next marker (0xFF, any fill bytes of 0xFF, then its code), or -1 at the end.
int NextMarker(Bytes& bytes) {
  int c = bytes.next();
  while (c >= 0 && c != Marker) c = bytes.next();
  while (c == Marker) c = bytes.next();
  return c;
}

// The marker after a scan's data, which holds 0xFF 0x00 for a byte of 0xFF
// and the restart markers.
int MarkerAfterScan(Bytes& bytes) {
  for (;;) {
    const int c = NextMarker(bytes);
    // A 0x00 here is a data byte of 0xFF written as a pair, not a marker, so the search goes on
    // past it.
    if (c < 0 || (c != 0x00 && !StandsAlone(c))) return c;
  }
}

}  // namespace

// Walks the file from marker to marker without decoding it, and reports true when the bytes run
// out before the end marker. A file that does not begin as a JPEG gives false: it is not judged
// here.
bool JpegEndsEarly(tk::InputFile& file) {
  Bytes bytes(file);
  if (bytes.next() != Marker || bytes.next() != StartOfImage) return false;
  for (int marker = NextMarker(bytes);;) {
    if (marker < 0) return true;
    if (marker == EndOfImage) return false;
    if (!StandsAlone(marker)) {
      const int high = bytes.next(), low = bytes.next();
      if (high < 0 || low < 0) return true;
      // The length is big-endian and counts its own two bytes: 0x00 0x10 is 16, leaving 14 to
      // skip. One below 2 would wrap round in the conversion to size_t, so it counts as an early
      // end.
      const int length = high << 8 | low;
      if (length < 2 || !bytes.skip(static_cast<std::size_t>(length - 2))) return true;
    }
    // By now the scan's header is skipped and its data comes next, with no length given. A file
    // may hold several scans, so the loop carries on until the end marker.
    marker = marker == StartOfScan ? MarkerAfterScan(bytes) : NextMarker(bytes);
  }
}

std::string CutShortWarning(std::string_view file) {
  return "Картинка «" + std::filesystem::path(file).filename().string() +
         "» обрывается: её файл кончается раньше картинки, и её низ будет серым. Взять её такой?";
}

}  // namespace workshop
