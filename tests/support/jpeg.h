// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tiny JPEG pictures made in memory, for tests of the readers and the folders.
#include <jpeglib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace velloran::testing {

namespace detail {

// Compresses width x height pixels of `components` bytes each in memory:
// `setUp` chooses the coding once the defaults are set, `fill(y, row)` gives
// each row.
template <class SetUp, class Fill>
std::string Compress(int width, int height, int components, J_COLOR_SPACE colours, SetUp setUp, Fill fill) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = components;
  info.in_color_space = colours;
  jpeg_set_defaults(&info);
  setUp(info);
  jpeg_start_compress(&info, TRUE);
  std::vector<unsigned char> row(static_cast<std::size_t>(width) * static_cast<std::size_t>(components), 128);
  while (info.next_scanline < info.image_height) {
    fill(static_cast<int>(info.next_scanline), row);
    unsigned char* rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  std::string bytes(reinterpret_cast<char*>(buffer), size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return bytes;
}

}  // namespace detail

// A JPEG of the given size whose row `y` is filled by `fill(y, row)`: three
// bytes a pixel, red, green, blue; Huffman or arithmetic coded.
template <class Fill>
std::string MakeJpeg(int width, int height, Fill fill, bool progressive = false, bool arithmetic = false) {
  return detail::Compress(
      width, height, 3, JCS_RGB,
      [&](jpeg_compress_struct& info) {
        if (progressive) jpeg_simple_progression(&info);
        info.arith_code = arithmetic ? TRUE : FALSE;
      },
      fill);
}

// A picture of noise around mid grey, up to `amplitude` (at most 127) either
// way: the more, the more bytes its blocks take, as in a detailed photo. A
// progressive 4000 x 3000 takes about 3 MB with 40, 6.5 MB with 127.
inline std::string NoisyJpeg(int width, int height, int amplitude, bool progressive, bool arithmetic = false) {
  unsigned seed = 7;
  return MakeJpeg(
      width, height,
      [&seed, amplitude](int, std::vector<unsigned char>& row) {
        for (unsigned char& c : row) {
          seed = seed * 1103515245u + 12345u;
          c = static_cast<unsigned char>(128 - amplitude +
                                         static_cast<int>((seed >> 16) % static_cast<unsigned>(2 * amplitude + 1)));
        }
      },
      progressive, arithmetic);
}

// A progressive greyscale JPEG of one flat grey: a DC scan, then one AC scan
// (coefficients 1 to 63) that is repeated until the picture has `scans` scans.
// Each repeat takes a few hundred bytes and makes the decoder go over every
// block of the picture again: a small file that costs seconds to decode.
inline std::string RepeatedScans(int width, int height, int scans) {
  static jpeg_scan_info script[2] = {{1, {0, 0, 0, 0}, 0, 0, 0, 0}, {1, {0, 0, 0, 0}, 1, 63, 0, 0}};
  const std::string bytes = detail::Compress(
      width, height, 1, JCS_GRAYSCALE,
      [](jpeg_compress_struct& info) {
        info.scan_info = script;
        info.num_scans = 2;
      },
      [](int, std::vector<unsigned char>&) {});
  // The AC scan runs from its SOS marker to the end marker.
  const std::size_t ac = bytes.rfind("\xFF\xDA");
  const std::string scan = bytes.substr(ac, bytes.size() - 2 - ac);
  std::string repeated = bytes.substr(0, bytes.size() - 2);
  for (int i = 2; i < scans; ++i) repeated += scan;
  return repeated + "\xFF\xD9";
}

// A grey JPEG of the given size.
inline std::string TinyJpeg(int width = 4, int height = 4) {
  return MakeJpeg(width, height, [](int, std::vector<unsigned char>&) {});
}

// The same JPEG with a header that claims width x height instead: for the
// size checks, which must refuse it before decoding.
inline std::string Claiming(std::string jpeg, unsigned width, unsigned height) {
  const std::size_t sof = jpeg.find("\xFF\xC0");
  jpeg[sof + 5] = static_cast<char>(height >> 8);
  jpeg[sof + 6] = static_cast<char>(height & 0xFF);
  jpeg[sof + 7] = static_cast<char>(width >> 8);
  jpeg[sof + 8] = static_cast<char>(width & 0xFF);
  return jpeg;
}

// A small grey JPEG whose header claims width x height.
inline std::string JpegClaiming(int width, int height) {
  return Claiming(TinyJpeg(16, 16), static_cast<unsigned>(width), static_cast<unsigned>(height));
}

}  // namespace velloran::testing
