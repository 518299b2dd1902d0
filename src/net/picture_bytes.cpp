// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/picture_bytes.h"

#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <vector>

namespace velloran::net {
namespace {

// libjpeg hands its callbacks only the jpeg_error_mgr pointer, and OnError casts it back to
// Errors, so manager must stay the first member.
struct Errors {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

// libjpeg requires that error_exit not return, so the jump leads back to the setjmp() of the
// function that made the call.
void OnError(j_common_ptr info) { std::longjmp(reinterpret_cast<Errors*>(info->err)->jump, 1); }
void OnMessage(j_common_ptr, int) {}

}  // namespace

std::string EncodeJpeg(const tk::Image& image, int width, int height, int quality) {
  // The image is cut, never enlarged: a 100 x 50 image for an 80 x 80 control gives 80 x 50.
  width = std::min(width, image.width);
  height = std::min(height, image.height);
  if (width <= 0 || height <= 0) return {};
  jpeg_compress_struct info{};
  Errors errors{};
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = OnError;
  errors.manager.emit_message = OnMessage;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
  // An error in a libjpeg call below comes back here with 1, and the caller gets the same empty
  // string as for an empty cut.
  if (setjmp(errors.jump)) {
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return {};
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  // jpeg_write_scanlines() advances next_scanline, which ends the loop. Pixel x fills bytes 3x to
  // 3x + 2 of the row, so pixel 2 takes 6 to 8.
  while (info.next_scanline < info.image_height) {
    const int y = static_cast<int>(info.next_scanline);
    for (int x = 0; x < width; ++x) {
      const tk::Rgb p = image.rgb(x, y);
      row[static_cast<std::size_t>(x) * 3] = p.r;
      row[static_cast<std::size_t>(x) * 3 + 1] = p.g;
      row[static_cast<std::size_t>(x) * 3 + 2] = p.b;
    }
    unsigned char* rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  // Finishing writes the end of the JPEG and sets the final size, so the bytes can be copied only
  // after it.
  jpeg_finish_compress(&info);
  std::string bytes(reinterpret_cast<const char*>(buffer), size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return bytes;
}

std::optional<std::pair<int, int>> JpegSize(std::string_view bytes) {
  if (bytes.empty()) return std::nullopt;
  jpeg_decompress_struct info{};
  Errors errors{};
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = OnError;
  errors.manager.emit_message = OnMessage;
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&info);
    return std::nullopt;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  // TRUE makes a stream with tables but no image an error, so that too ends in nullopt.
  jpeg_read_header(&info, TRUE);
  const std::pair<int, int> size{static_cast<int>(info.image_width), static_cast<int>(info.image_height)};
  jpeg_destroy_decompress(&info);
  return size;
}

}  // namespace velloran::net
