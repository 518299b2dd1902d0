// SPDX-License-Identifier: GPL-3.0-or-later
#include "files_fixture.h"

#include <jpeglib.h>

#include <cstdio>

namespace velloran::testing {

// Writes a real four by four grey JPEG through libjpeg, making missing parent folders first, so
// that tests can load a picture of known size.
void WriteJpeg(const std::filesystem::path& path) {
  std::filesystem::create_directories(path.parent_path());
  std::FILE* out = std::fopen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  // The error handler has to be set before jpeg_create_compress, which may already report through
  // it.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, out);
  info.image_width = 4;
  info.image_height = 4;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_start_compress(&info, TRUE);
  unsigned char row[4 * 3];
  for (unsigned char& c : row) c = 128;
  while (info.next_scanline < info.image_height) {
    // The same row is written four times.
    JSAMPROW rows[1] = {row};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::fclose(out);
}

}  // namespace velloran::testing
