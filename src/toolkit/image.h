#pragma once
// Pictures: decoded images and the drawing surface of a picture control.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/file_path.h"

namespace tk {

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

// Decodes a baseline JPEG. Throws tk::Error with a readable reason; a picture
// above the bound throws `Cannot open file "<name>". The picture is W x H pixels, ...`.
Image decodeJpeg(std::string_view bytes, const std::string& sourceName);
// Loads a JPEG file, only a regular one, reading it as it decodes: a missing
// or special file throws `Cannot open file "<path>". <reason>`.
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
