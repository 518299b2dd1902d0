#include "toolkit/image.h"

#include <jpeglib.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "toolkit/error.h"
#include "toolkit/text.h"

namespace tk {

Image::Image(int w, int h, std::uint32_t fill)
    : width(w), height(h), pixels(static_cast<std::size_t>(std::max(w, 0)) * std::max(h, 0), fill) {}

Rgb Image::rgb(int x, int y) const {
  const std::uint32_t p = at(x, y);
  return Rgb{static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8), static_cast<std::uint8_t>(p)};
}

namespace {

struct JpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void onJpegError(j_common_ptr info) {
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  (*info->err->format_message)(info, errors->message);
  std::longjmp(errors->jump, 1);
}

void onJpegWarning(j_common_ptr, int) {}

}  // namespace

Image decodeJpeg(std::string_view bytes, const std::string& sourceName) {
  jpeg_decompress_struct info{};
  JpegErrors errors{};
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = onJpegError;
  errors.manager.emit_message = onJpegWarning;
  Image image;
  // Nothing with a destructor lives between setjmp and longjmp except `image`,
  // which is only assigned after the decoder has finished.
  std::vector<std::uint32_t>* target = nullptr;
  std::vector<std::uint32_t> pixels;
  target = &pixels;
  std::vector<unsigned char> row;
  int width = 0, height = 0;
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&info);
    throw Error("Cannot read picture \"" + sourceName + "\". " + errors.message);
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  width = static_cast<int>(info.output_width);
  height = static_cast<int>(info.output_height);
  target->assign(static_cast<std::size_t>(width) * height, 0xFF000000u);
  row.resize(static_cast<std::size_t>(width) * 3);
  while (info.output_scanline < info.output_height) {
    const int y = static_cast<int>(info.output_scanline);
    unsigned char* rows[1] = {row.data()};
    jpeg_read_scanlines(&info, rows, 1);
    for (int x = 0; x < width; ++x) {
      const unsigned char* p = &row[static_cast<std::size_t>(x) * 3];
      (*target)[static_cast<std::size_t>(y) * width + x] =
          0xFF000000u | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    }
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  image.width = width;
  image.height = height;
  image.pixels = std::move(pixels);
  return image;
}

Image loadJpegFile(const std::filesystem::path& requested) {
  const std::filesystem::path path = resolveCase(requested);
  std::ifstream in(path, std::ios::binary);
  if (!in || std::filesystem::is_directory(path)) {
    const int code = std::filesystem::is_directory(path) ? EISDIR : (errno ? errno : ENOENT);
    throw Error("Cannot open file \"" + displayPath(requested) + "\". " + std::strerror(code));
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  return decodeJpeg(buffer.str(), displayPath(requested));
}

Image withAlpha(Image colour, const Image& mask) {
  for (int y = 0; y < colour.height && y < mask.height; ++y)
    for (int x = 0; x < colour.width && x < mask.width; ++x) {
      const std::uint32_t alpha = (mask.at(x, y) >> 8) & 0xFF;  // green channel
      colour.at(x, y) = (colour.at(x, y) & 0x00FFFFFFu) | (alpha << 24);
    }
  return colour;
}

void Canvas::rectangle(int x1, int y1, int x2, int y2) {
  if (x2 <= x1 || y2 <= y1) return;
  const std::uint32_t pen = argb(Rgb{0, 0, 0});
  const std::uint32_t fill = argb(brush_);
  const int left = std::max(x1, 0), top = std::max(y1, 0);
  const int right = std::min(x2, image_.width), bottom = std::min(y2, image_.height);
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      const bool edge = x == x1 || x == x2 - 1 || y == y1 || y == y2 - 1;
      image_.at(x, y) = edge ? pen : fill;
    }
}

}  // namespace tk
