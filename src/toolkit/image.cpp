#include "toolkit/image.h"

#include <jpeglib.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>

#include "toolkit/error.h"
#include "toolkit/input_file.h"
#include "toolkit/paths.h"

namespace tk {

Image::Image(int w, int h, std::uint32_t fill)
    : width(w),
      height(h),
      pixels(static_cast<std::size_t>(std::max(w, 0)) * static_cast<std::size_t>(std::max(h, 0)), fill) {}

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

// A progressive picture can hold thousands of tiny scans that take minutes to
// decode; real ones have about ten.
constexpr int MaxScans = 500;

void onJpegProgress(j_common_ptr info) {
  if (!info->is_decompressor) return;
  if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number <= MaxScans) return;
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  std::snprintf(errors->message, sizeof errors->message, "The picture has more than %d scans", MaxScans);
  std::longjmp(errors->jump, 1);
}

// Reads a picture file as the decoder asks for it, so only the header is read
// before the size is known.
struct FileSource {
  jpeg_source_mgr manager;
  InputFile* file;
  JOCTET buffer[16 * 1024];
};

void initFileSource(j_decompress_ptr) {}
void termFileSource(j_decompress_ptr) {}

boolean fillFileSource(j_decompress_ptr info) {
  auto* source = reinterpret_cast<FileSource*>(info->src);
  const std::ptrdiff_t n = source->file->read(reinterpret_cast<char*>(source->buffer), sizeof source->buffer);
  if (n < 0) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    std::snprintf(errors->message, sizeof errors->message, "%s", std::strerror(errno));
    std::longjmp(errors->jump, 1);
  }
  if (n == 0) {
    // A cut file ends as if its end marker had come, as libjpeg's own sources do.
    source->buffer[0] = 0xFF;
    source->buffer[1] = JPEG_EOI;
    source->manager.bytes_in_buffer = 2;
  } else {
    source->manager.bytes_in_buffer = static_cast<std::size_t>(n);
  }
  source->manager.next_input_byte = source->buffer;
  return TRUE;
}

void skipFileSource(j_decompress_ptr info, long count) {
  jpeg_source_mgr& source = *info->src;
  while (count > static_cast<long>(source.bytes_in_buffer)) {
    count -= static_cast<long>(source.bytes_in_buffer);
    fillFileSource(info);
  }
  if (count > 0) {
    source.next_input_byte += count;
    source.bytes_in_buffer -= static_cast<std::size_t>(count);
  }
}

std::string pictureSize(JDIMENSION width, JDIMENSION height) {
  return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

// Decodes from a source set up by `attach`; a picture above the size bound is
// refused after its header, before any pixel memory is taken.
Image decode(const std::function<void(jpeg_decompress_struct&)>& attach, const std::string& sourceName) {
  jpeg_decompress_struct info{};
  JpegErrors errors{};
  jpeg_progress_mgr progress{};
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = onJpegError;
  errors.manager.emit_message = onJpegWarning;
  progress.progress_monitor = onJpegProgress;
  // Nothing with a destructor is created between setjmp and longjmp: the
  // buffers below are made before and only filled after.
  Image image;
  std::vector<std::uint32_t> pixels;
  std::vector<unsigned char> row;
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&info);
    throw Error("Cannot read picture \"" + sourceName + "\". " + errors.message);
  }
  jpeg_create_decompress(&info);
  info.progress = &progress;
  attach(info);
  jpeg_read_header(&info, TRUE);
  const JDIMENSION width = info.image_width, height = info.image_height;
  const bool tooLarge = width > MaxPictureSide || height > MaxPictureSide ||
                        static_cast<std::uint64_t>(width) * height > MaxPicturePixels;
  if (tooLarge) {
    jpeg_destroy_decompress(&info);
    throw Error("Cannot open file \"" + sourceName + "\". The picture is " + pictureSize(width, height) +
                ", more than the " + std::to_string(MaxPicturePixels / 1000000) + " million pixels (" +
                std::to_string(MaxPictureSide) + " on a side) a picture may have");
  }
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  const std::size_t w = info.output_width;
  pixels.assign(w * info.output_height, 0xFF000000u);
  row.resize(w * 3);
  while (info.output_scanline < info.output_height) {
    const std::size_t y = info.output_scanline;
    unsigned char* rows[1] = {row.data()};
    jpeg_read_scanlines(&info, rows, 1);
    for (std::size_t x = 0; x < w; ++x) {
      const unsigned char* p = &row[x * 3];
      pixels[y * w + x] = 0xFF000000u | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    }
  }
  jpeg_finish_decompress(&info);
  image.width = static_cast<int>(info.output_width);
  image.height = static_cast<int>(info.output_height);
  jpeg_destroy_decompress(&info);
  image.pixels = std::move(pixels);
  return image;
}

}  // namespace

Image decodeJpeg(std::string_view bytes, const std::string& sourceName) {
  return decode(
      [&](jpeg_decompress_struct& info) {
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
                     static_cast<unsigned long>(bytes.size()));
      },
      sourceName);
}

Image loadJpegFile(const FilePath& requested) {
  const FilePath path = resolveCase(requested);
  std::optional<InputFile> file;
  try {
    file.emplace(path);
  } catch (const OpenError& e) {
    throw OpenError(requested, e.code());
  }
  auto source = std::make_unique<FileSource>();
  source->file = &*file;
  return decode(
      [&](jpeg_decompress_struct& info) {
        source->manager.init_source = initFileSource;
        source->manager.fill_input_buffer = fillFileSource;
        source->manager.skip_input_data = skipFileSource;
        source->manager.resync_to_restart = jpeg_resync_to_restart;
        source->manager.term_source = termFileSource;
        info.src = &source->manager;
      },
      requested.text());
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
