// SPDX-License-Identifier: GPL-3.0-or-later
// The picture loader: the header first, the size bound, then the pixels,
// from memory and from a file read as it decodes, whole or only the corner a
// control shows, within a picture budget and a bound of work; and the
// workshop's look for the end of a picture a maker picks, marker by marker.
#include <cstdint>
#include <cstdlib>

#include "memory_file.h"
#include "toolkit/error.h"
#include "toolkit/image.h"
#include "toolkit/input_file.h"
#include "workshop/picture_size.h"

namespace {

void Check(const tk::Image& image) {
  const auto pixels = static_cast<std::uint64_t>(image.width) * static_cast<std::uint64_t>(image.height);
  if (image.width <= 0 || image.height <= 0 || pixels > tk::MaxPicturePixels || image.pixels.size() != pixels)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static velloran::fuzz::MemoryFile file;
  const std::string_view bytes = velloran::fuzz::Bytes(data, size);
  try {
    Check(tk::decodeJpeg(bytes, "fuzz.jpg"));
  } catch (const tk::Error&) {
  }
  try {
    Check(tk::loadJpegFile(file.hold(bytes)));
  } catch (const tk::Error&) {
  }
  static tk::PictureBudget budget(16 << 20);
  // Little work, so that the inputs beyond it are refused on the way.
  tk::PictureWork work(2'000'000);
  try {
    tk::InputFile in(file.hold(bytes));
    const tk::JpegPicture corner = tk::readJpeg(in, {90, 81, &budget, true, &work});
    if (corner.image.width > 90 || corner.image.height > 81) std::abort();
    Check(corner.image);
  } catch (const tk::Error&) {
  }
  try {
    tk::InputFile in(file.hold(bytes));
    (void)workshop::JpegEndsEarly(in);
  } catch (const tk::Error&) {
  }
  // Every picture given up gives its part of the budget back.
  if (budget.left() != budget.total()) std::abort();
  return 0;
}
