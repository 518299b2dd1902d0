// SPDX-License-Identifier: GPL-3.0-or-later
#include "workshop/picture_size.h"

#include <algorithm>
#include <cctype>

namespace workshop {
namespace {

// Rounds to the nearest million by adding half of one before the integer division: 399,600,000
// gives 400, while 499,999 gives 0.
std::int64_t Megapixels(std::int64_t pixels) { return (pixels + 500'000) / 1'000'000; }

}  // namespace

std::pair<int, int> DecodedSize(int width, int height) {
  if (width <= DecodedSide && height <= DecodedSide) return {width, height};
  // The longer side becomes DecodedSide and the other follows in proportion: 4000 x 3000 gives
  // 2048 * 3000 / 4000 = 1536. The product is taken in 64 bits, since a very long side times 2048
  // would overflow an int.
  if (width >= height) return {DecodedSide, static_cast<int>(std::int64_t{DecodedSide} * height / std::max(1, width))};
  return {static_cast<int>(std::int64_t{DecodedSide} * width / std::max(1, height)), DecodedSide};
}

std::optional<std::string> PictureSizeProblem(int width, int height, std::string_view format,
                                              std::int64_t wholeBudget) {
  const std::int64_t pixels = std::int64_t{width} * height;
  const bool jpeg = format == "jpeg" || format == "jpg";
  // The budget is in bytes and a decoded pixel takes 4, so 100,000,000 bytes allow 25,000,000
  // pixels. A budget of zero or less still leaves LargestJpeg as the bound.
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

}  // namespace workshop
