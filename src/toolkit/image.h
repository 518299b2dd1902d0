// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pictures: decoded images and the drawing surface of a picture control.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "toolkit/file_path.h"

namespace tk {

class InputFile;

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// 32-bit ARGB pixels, row by row from the top left.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  Image() = default;
  Image(int w, int h, std::uint32_t fill = 0xFFFFFFFFu);
  bool empty() const { return width <= 0 || height <= 0; }
  std::uint32_t at(int x, int y) const { return pixels[index(x, y)]; }
  std::uint32_t& at(int x, int y) { return pixels[index(x, y)]; }
  Rgb rgb(int x, int y) const;

 private:
  std::size_t index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
  }
};

inline std::uint32_t argb(Rgb c, std::uint8_t alpha = 255) {
  return (std::uint32_t{alpha} << 24) | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
}

// The largest picture decoded: a phone photo fits, one that would take
// gigabytes does not. Larger ones are refused from their header alone.
inline constexpr std::uint64_t MaxPicturePixels = 25'000'000;
inline constexpr unsigned MaxPictureSide = 16384;

// The memory the pictures of the game's characters may take together: the
// pixels their controls hold, and what decoding one takes meanwhile. A picture
// that would need more is refused with a message instead.
class PictureBudget {
 public:
  explicit PictureBudget(std::size_t bytes);
  std::size_t total() const { return state_->total; }
  std::size_t left() const { return state_->total - state_->used; }
  // Takes `bytes` for as long as the share (or a copy of it) lives; nothing
  // when that is more than is left.
  std::shared_ptr<const void> take(std::size_t bytes);

 private:
  struct State {
    std::size_t total = 0, used = 0;
  };
  std::shared_ptr<State> state_;
};
// Two portraits and fourteen items take little; this leaves room to decode
// one phone photo (a progressive 4000 x 3000 needs about 36 MB).
inline constexpr std::size_t GamePictureBudget = std::size_t{48} << 20;

// The decoding work the pictures of one character may take together, spent as
// they decode and never given back, so that no start is held for long however
// its pictures are made. It is counted in estimated nanoseconds of decoding
// on the machine the figures were measured on (see image.cpp). A picture that
// would take more than is left is refused with a message instead.
class PictureWork {
 public:
  explicit PictureWork(std::uint64_t units) : total_(units) {}
  std::uint64_t total() const { return total_; }
  std::uint64_t left() const { return total_ - used_; }
  // Spends `units`; false, and nothing left, when they are more than is left.
  bool spend(std::uint64_t units);

 private:
  std::uint64_t total_, used_ = 0;
};
// Each side of a start reads one character: both portraits and seven items a
// side then decode in at most about 0.7 s together, and one 8 MB progressive
// photo still fits beside small item pictures.
inline constexpr std::uint64_t CharacterPictureWork = 350'000'000;

// What of a picture is decoded.
struct PictureRequest {
  // The top left corner a control shows of it, at most this size; 0: the whole
  // picture. Only that part is decoded (libjpeg's jpeg_crop_scanline), and no
  // row below it.
  int width = 0, height = 0;
  // Where the decoding and the pixels are counted; none: nowhere.
  PictureBudget* budget = nullptr;
  // False: decoded to the end to see that it is whole, its pixels not kept.
  bool keepPixels = true;
  // Where its decoding work is counted, shared with the other pictures of its
  // character; none: nowhere.
  PictureWork* work = nullptr;
};

// A decoded picture. `cutShort`: its file ended before the picture did
// (libjpeg's warning of a premature end); what was decoded is kept, grey below.
struct JpegPicture {
  Image image;
  bool cutShort = false;
  std::shared_ptr<const void> share;  // its part of the budget
};

// Decodes a baseline or progressive JPEG. Throws tk::Error with a readable
// reason; a picture above the size bound, or beyond the budget, is refused
// from its header, before any pixel memory is taken; one whose work passes
// what is left, as soon as it does.
JpegPicture readJpeg(InputFile& file, const PictureRequest& request = {});
// The decoded picture to show, holding its part of the budget for as long as
// it (or a copy of the pointer) lives.
std::shared_ptr<const Image> heldPicture(JpegPicture picture);
Image decodeJpeg(std::string_view bytes, const std::string& sourceName);
// The whole picture of a JPEG file, only a regular one, read as it decodes: a
// missing or special file throws `Cannot open file "<path>". <reason>`.
Image loadJpegFile(const FilePath& path);
// Uses the grey levels of a mask picture as the alpha of a colour picture.
Image withAlpha(Image colour, const Image& mask);

// A drawing surface with a brush and the standing pen: black, one pixel, solid.
class Canvas {
 public:
  explicit Canvas(Image& image) : image_(image) {}
  void setBrush(Rgb colour) { brush_ = colour; }
  // Outlines columns x1..x2-1 and rows y1..y2-1 with the pen and fills the inside
  // with the brush, cut by the image's edges. An empty rectangle draws nothing.
  void rectangle(int x1, int y1, int x2, int y2);

 private:
  Image& image_;
  Rgb brush_{255, 255, 255};
};

}  // namespace tk
