// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/image.h"

// jerror.h, for the message codes, stands on jpeglib.h.
// clang-format off
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "toolkit/error.h"
#include "toolkit/input_file.h"
#include "toolkit/paths.h"

namespace tk {

// Decodes JPEG pictures into 32-bit pixels, encodes images back to JPEG, and does small pixel work
// such as masks and bordered rectangles. Readers attach a source, a file or bytes in memory, and
// go through decode, which sets the jump point for libjpeg errors and calls run. There the size is
// checked after the header, memory is taken from the budget if the request has one, and rows are
// copied into pixels. The budget's share travels with the picture and gives its bytes back when
// the last copy goes. jpegSize and encodeJpeg set jump points of their own and report failure by
// an empty result.
Image::Image(int w, int h, std::uint32_t fill)
    : width(w),
      height(h),
      pixels(static_cast<std::size_t>(std::max(w, 0)) * static_cast<std::size_t>(std::max(h, 0)), fill) {}

Rgb Image::rgb(int x, int y) const {
  const std::uint32_t p = at(x, y);
  // Pixels are laid out as 0xAARRGGBB and each cast keeps the low eight bits: 0xFF204060 gives
  // 0x20, 0x40 and 0x60.
  return Rgb{static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8), static_cast<std::uint8_t>(p)};
}

PictureBudget::PictureBudget(std::size_t bytes) : state_(std::make_shared<State>()) { state_->total = bytes; }

bool PictureWork::spend(std::uint64_t units) {
  if (units > left()) {
    used_ = total_;
    return false;
  }
  used_ += units;
  return true;
}

std::shared_ptr<const void> PictureBudget::take(std::size_t bytes) {
  // Null means that the bytes do not fit and that nothing was taken. A share holds the State
  // itself, so it can outlive the PictureBudget.
  if (bytes > left()) return nullptr;
  state_->used += bytes;
  // The share gives the bytes back when its last copy goes.
  return std::shared_ptr<const void>(state_.get(), [state = state_, bytes](const void*) { state->used -= bytes; });
}

namespace {

struct JpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  bool cutShort = false;
  bool overBudget = false;
  bool tooMuchWork = false;
  bool tooHeavy = false;
};

// libjpeg requires that error_exit does not return. The message is formatted before the jump,
// while the decoder's state is still there to be described.
void onJpegError(j_common_ptr info) {
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  const int code = info->err->msg_code;
  // These are libjpeg's two ways of running out of memory; decode words them as a lack of budget
  // only when the request has one.
  errors->overBudget = code == JERR_NO_BACKING_STORE || code == JERR_OUT_OF_MEMORY;
  (*info->err->format_message)(info, errors->message);
  std::longjmp(errors->jump, 1);
}

// Warnings do not stop the decoding, as the original's loader went on; a file
// that ends before its picture does is remembered for the checks.
void onJpegWarning(j_common_ptr info, int level) {
  // Warnings come with level -1; zero and above are trace messages.
  if (level >= 0) return;
  const int code = info->err->msg_code;
  if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER) reinterpret_cast<JpegErrors*>(info->err)->cutShort = true;
}

// A progressive picture can hold thousands of tiny scans that take minutes to
// decode; real ones have about ten.
constexpr int MaxScans = 500;

// The work of reading a picture whose scans are all read before its first row
// shows: each scan goes over the blocks it covers, so the work is the blocks
// of every scan together. A scan that skips all its blocks at once still
// takes a few nanoseconds a block, and a crafted picture repeats one such scan
// hundreds of times (4896 x 4896 points, 499 scans: 0.7 s). Ordinary pictures
// go over each block six to ten times, and the largest the memory budget lets
// be decoded has about 375,000 blocks: four million leaves room for all of
// them. What a character's pictures take together is bounded by its work.
constexpr std::uint64_t MaxDecodedBlocks = 4'000'000;

// What decoding costs, in nanoseconds as measured on the development machine
// (libjpeg-turbo 2.1, pictures cut to what a control shows), rounded up:
// - a byte of the file, by how it is coded: Huffman's baseline decoder is the
//   fast one (its top rows only: 3 to 6 ns), a progressive picture's scans
//   take up to 28 ns, and arithmetic coding up to 102 ns in either mode.
// - a block that a scan goes over, when the scans are read before any row
//   shows: 4 to 5 ns even when the scan skips it.
// - a block the picture holds meanwhile: its coefficients take 128 bytes of
//   fresh memory, 55 ns of page faults for a picture of tens of megabytes.
constexpr std::uint64_t BaselineByteWork = 8;
constexpr std::uint64_t ProgressiveByteWork = 30;
constexpr std::uint64_t ArithmeticByteWork = 110;
constexpr std::uint64_t ScanBlockWork = 5;
constexpr std::uint64_t HeldBlockWork = 60;

struct Progress {
  jpeg_progress_mgr manager;
  bool readingScans = false;  // while jpeg_start_decompress reads the scans of a picture in several
  std::uint64_t blocks = 0;
  PictureWork* work = nullptr;
  std::uint64_t byteWork = BaselineByteWork;
};

// Spends the work of a step of the decoding; a picture beyond what is left
// stops there.
void spend(j_decompress_ptr info, std::uint64_t units) {
  PictureWork* work = reinterpret_cast<Progress*>(info->progress)->work;
  if (!work || work->spend(units)) return;
  reinterpret_cast<JpegErrors*>(info->err)->tooHeavy = true;
  std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

void onJpegProgress(j_common_ptr info) {
  if (!info->is_decompressor) return;
  auto* d = reinterpret_cast<j_decompress_ptr>(info);
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  if (d->input_scan_number > MaxScans) {
    std::snprintf(errors->message, sizeof errors->message, "The picture has more than %d scans", MaxScans);
    std::longjmp(errors->jump, 1);
  }
  auto* progress = reinterpret_cast<Progress*>(d->progress);
  if (!progress->readingScans) return;
  // Called before each row of MCUs of the scan being read.
  std::uint64_t row = std::uint64_t{d->MCUs_per_row} * static_cast<std::uint64_t>(d->blocks_in_MCU);
  if (d->comps_in_scan == 1) row *= static_cast<std::uint64_t>(d->cur_comp_info[0]->v_samp_factor);
  progress->blocks += row;
  spend(d, row * ScanBlockWork);
  if (progress->blocks <= MaxDecodedBlocks) return;
  errors->tooMuchWork = true;
  std::longjmp(errors->jump, 1);
}

// Reads a picture, from a file or from memory, as the decoder asks for it, so
// only the header is read before the size is known, and every byte read is
// counted in the work.
struct Source {
  jpeg_source_mgr manager;
  InputFile* file = nullptr;  // none: `bytes`
  std::string_view bytes;
  JOCTET buffer[16 * 1024];
};

void initSource(j_decompress_ptr) {}
void termSource(j_decompress_ptr) {}

boolean fillSource(j_decompress_ptr info) {
  auto* source = reinterpret_cast<Source*>(info->src);
  std::ptrdiff_t n = 0;
  if (source->file) {
    n = source->file->read(reinterpret_cast<char*>(source->buffer), sizeof source->buffer);
    if (n < 0) {
      auto* errors = reinterpret_cast<JpegErrors*>(info->err);
      std::snprintf(errors->message, sizeof errors->message, "%s", std::strerror(errno));
      std::longjmp(errors->jump, 1);
    }
  } else {
    n = static_cast<std::ptrdiff_t>(std::min(source->bytes.size(), sizeof source->buffer));
    std::memcpy(source->buffer, source->bytes.data(), static_cast<std::size_t>(n));
    source->bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  spend(info, static_cast<std::uint64_t>(n) * reinterpret_cast<Progress*>(info->progress)->byteWork);
  if (n == 0) {
    // A cut file ends as if its end marker had come, with the warning
    // libjpeg's own sources give.
    WARNMS(info, JWRN_JPEG_EOF);
    source->buffer[0] = 0xFF;
    source->buffer[1] = JPEG_EOI;
    source->manager.bytes_in_buffer = 2;
  } else {
    source->manager.bytes_in_buffer = static_cast<std::size_t>(n);
  }
  source->manager.next_input_byte = source->buffer;
  return TRUE;
}

void skipSource(j_decompress_ptr info, long count) {
  jpeg_source_mgr& source = *info->src;
  while (count > static_cast<long>(source.bytes_in_buffer)) {
    count -= static_cast<long>(source.bytes_in_buffer);
    fillSource(info);
  }
  if (count > 0) {
    source.next_input_byte += count;
    source.bytes_in_buffer -= static_cast<std::size_t>(count);
  }
}

std::string pictureSize(JDIMENSION width, JDIMENSION height) {
  return std::to_string(width) + " x " + std::to_string(height) + " точек";
}

std::string tooMuchWork(const std::string& sourceName, JDIMENSION width, JDIMENSION height) {
  return "Не удалось открыть \"" + sourceName + "\": картинка " + pictureSize(width, height) +
         " слишком сложная: её проходы вместе читают больше " + std::to_string(MaxDecodedBlocks / 1000000) +
         " миллионов блоков 8 x 8 точек, а больше игра не читает.";
}

// Work as the time it stands for: "0,35 секунды".
std::string workTime(const PictureWork& work) {
  const std::uint64_t hundredths = work.total() / 10'000'000;
  return std::to_string(hundredths / 100) + "," + std::to_string(hundredths / 10 % 10) +
         std::to_string(hundredths % 10) + " секунды";
}

// `alone`: the picture began with all of its work left. Its size is unknown
// when its markers alone took the work.
std::string tooHeavy(const std::string& sourceName, JDIMENSION width, JDIMENSION height, const PictureWork& work,
                     bool alone) {
  const std::string file = "Не удалось открыть \"" + sourceName + "\": ";
  if (alone)
    return file + "картинка " + (width > 0 ? pictureSize(width, height) + " " : "") +
           "слишком тяжела для чтения: на неё ушло бы больше " + workTime(work) +
           ", а столько игра отводит всем картинкам персонажа вместе.";
  return file + "картинки персонажа вместе слишком тяжелы для чтения: игра отводит на них около " + workTime(work) +
         ", и этой картинке времени уже не хватает.";
}

std::string overBudget(const std::string& sourceName, const PictureBudget& budget) {
  // The shift turns bytes into whole megabytes, rounded down: 100000000 bytes are shown as 95.
  return "Не удалось открыть \"" + sourceName + "\": картинкам персонажей отведено " +
         std::to_string(budget.total() >> 20) + " МБ памяти, и этой картинке их не хватает.";
}

// The state of one decoding, made before libjpeg may jump back out of it.
struct Decoding {
  jpeg_decompress_struct info{};
  JpegErrors errors{};
  Progress progress{};
  JpegPicture picture;
  bool alone = false;  // it began with all of its work left, for the message
  // Kept here and not as locals of run, because longjmp runs no destructors and their memory would
  // be lost.
  std::vector<std::uint32_t> pixels;
  std::vector<unsigned char> row;
};

// Everything libjpeg does for one picture. It runs below the setjmp of
// `decode`, so nothing of its own outlives a jump.
[[gnu::noinline]] void run(Decoding& d, Source& source, const std::string& sourceName, const PictureRequest& request) {
  jpeg_decompress_struct& info = d.info;
  jpeg_create_decompress(&info);
  info.progress = &d.progress.manager;
  source.manager.init_source = initSource;
  source.manager.fill_input_buffer = fillSource;
  source.manager.skip_input_data = skipSource;
  source.manager.resync_to_restart = jpeg_resync_to_restart;
  source.manager.term_source = termSource;
  info.src = &source.manager;
  jpeg_read_header(&info, TRUE);
  // The header's bytes were counted as the fast kind; those read past it
  // already are the picture's own.
  const std::uint64_t byteWork = info.arith_code         ? ArithmeticByteWork
                                 : info.progressive_mode ? ProgressiveByteWork
                                                         : BaselineByteWork;
  spend(&info, info.src->bytes_in_buffer * (byteWork - d.progress.byteWork));
  d.progress.byteWork = byteWork;
  const JDIMENSION width = info.image_width, height = info.image_height;
  const bool tooLarge = width > MaxPictureSide || height > MaxPictureSide ||
                        static_cast<std::uint64_t>(width) * height > MaxPicturePixels;
  if (tooLarge)
    throw Error("Не удалось открыть \"" + sourceName + "\": в картинке " + pictureSize(width, height) +
                ", а картинка может быть не больше " + std::to_string(MaxPicturePixels / 1000000) +
                " миллионов точек и " + std::to_string(MaxPictureSide) + " точек по стороне.");
  info.out_color_space = JCS_RGB;
  // libjpeg stops with "backing store not supported" when its work would need more.
  if (request.budget) info.mem->max_memory_to_use = std::max(1L, static_cast<long>(request.budget->left()));
  // A picture of several scans holds all its blocks until the last is read.
  if (jpeg_has_multiple_scans(&info)) {
    std::uint64_t held = 0;
    for (int c = 0; c < info.num_components; ++c)
      held += std::uint64_t{info.comp_info[c].width_in_blocks} * info.comp_info[c].height_in_blocks;
    spend(&info, held * HeldBlockWork);
  }
  d.progress.readingScans = true;
  jpeg_start_decompress(&info);
  d.progress.readingScans = false;
  std::size_t keptWidth = info.output_width, keptHeight = info.output_height;
  if (request.width > 0 && static_cast<JDIMENSION>(request.width) < keptWidth) {
    keptWidth = static_cast<std::size_t>(request.width);
    // Columns from the left edge, and a block more: at the edge of a crop the
    // colour upsampling has no neighbour, so the last shown column would differ.
    const auto margin = static_cast<JDIMENSION>(2 * DCTSIZE * info.max_h_samp_factor);
    JDIMENSION x = 0, w = std::min<JDIMENSION>(info.output_width, static_cast<JDIMENSION>(keptWidth) + margin);
    if (w < info.output_width) jpeg_crop_scanline(&info, &x, &w);
  }
  if (request.height > 0 && static_cast<JDIMENSION>(request.height) < keptHeight)
    keptHeight = static_cast<std::size_t>(request.height);
  if (!request.keepPixels) keptWidth = keptHeight = 0;
  if (request.budget) {
    d.picture.share = request.budget->take(keptWidth * keptHeight * 4 + std::size_t{info.output_width} * 3);
    if (!d.picture.share) throw Error(overBudget(sourceName, *request.budget));
  }
  d.pixels.assign(keptWidth * keptHeight, 0xFF000000u);
  d.row.resize(std::size_t{info.output_width} * 3);
  const JDIMENSION rows = request.keepPixels ? static_cast<JDIMENSION>(keptHeight) : info.output_height;
  while (info.output_scanline < rows) {
    const std::size_t y = info.output_scanline;
    unsigned char* out[1] = {d.row.data()};
    jpeg_read_scanlines(&info, out, 1);
    for (std::size_t x = 0; x < keptWidth && y < keptHeight; ++x) {
      const unsigned char* p = &d.row[x * 3];
      d.pixels[y * keptWidth + x] = 0xFF000000u | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    }
  }
  // A picture read to its end is finished, which reads its end marker; one cut
  // to what its control shows stops where the control does.
  if (info.output_scanline == info.output_height)
    jpeg_finish_decompress(&info);
  else
    jpeg_abort_decompress(&info);
  d.picture.image.width = static_cast<int>(keptWidth);
  d.picture.image.height = static_cast<int>(keptHeight);
  d.picture.image.pixels = std::move(d.pixels);
  d.picture.cutShort = d.errors.cutShort;
}

// Decodes from `source`; a picture above the size bound is refused after its
// header, before any pixel memory is taken.
JpegPicture decode(Source& source, const std::string& sourceName, const PictureRequest& request) {
  Decoding d;
  d.progress.work = request.work;
  d.alone = request.work && request.work->left() == request.work->total();
  d.info.err = jpeg_std_error(&d.errors.manager);
  d.errors.manager.error_exit = onJpegError;
  d.errors.manager.emit_message = onJpegWarning;
  d.progress.manager.progress_monitor = onJpegProgress;
  if (setjmp(d.errors.jump)) {
    const JDIMENSION width = d.info.image_width, height = d.info.image_height;
    jpeg_destroy_decompress(&d.info);
    if (d.errors.tooMuchWork) throw Error(tooMuchWork(sourceName, width, height));
    if (d.errors.tooHeavy) throw Error(tooHeavy(sourceName, width, height, *request.work, d.alone));
    if (d.errors.overBudget && request.budget) throw Error(overBudget(sourceName, *request.budget));
    throw Error("Cannot read picture \"" + sourceName + "\". " + d.errors.message);
  }
  try {
    run(d, source, sourceName, request);
  } catch (...) {
    jpeg_destroy_decompress(&d.info);
    throw;
  }
  jpeg_destroy_decompress(&d.info);
  return std::move(d.picture);
}

}  // namespace

std::shared_ptr<const Image> heldPicture(JpegPicture picture) {
  return std::shared_ptr<const Image>(new Image(std::move(picture.image)),
                                      [share = std::move(picture.share)](const Image* image) { delete image; });
}

JpegPicture readJpeg(InputFile& file, const PictureRequest& request) {
  auto source = std::make_unique<Source>();
  source->file = &file;
  return decode(*source, file.path().text(), request);
}

Image decodeJpeg(std::string_view bytes, const std::string& sourceName) {
  auto source = std::make_unique<Source>();
  source->bytes = bytes;
  return decode(*source, sourceName, {}).image;
}

Image loadJpegFile(const FilePath& requested) {
  const FilePath path = resolveCase(requested);
  std::optional<InputFile> file;
  try {
    file.emplace(path);
  } catch (const OpenError& e) {
    throw OpenError(requested, e.code());
  }
  auto source = std::make_unique<Source>();
  source->file = &*file;
  return decode(*source, requested.text(), {}).image;
}

// Colour is taken by value, so the caller's image stays as it was. Pixels beyond the mask's edges
// keep the alpha they had.
Image withAlpha(Image colour, const Image& mask) {
  for (int y = 0; y < colour.height && y < mask.height; ++y)
    for (int x = 0; x < colour.width && x < mask.width; ++x) {
      const std::uint32_t alpha = (mask.at(x, y) >> 8) & 0xFF;  // green channel
      // A mask green of 0x80 turns 0xFF102030 into 0x80102030.
      colour.at(x, y) = (colour.at(x, y) & 0x00FFFFFFu) | (alpha << 24);
    }
  return colour;
}

// The right and bottom bounds are exclusive: from (2, 2) to (5, 5) the border lies on 2 and 4,
// with one filled pixel at (3, 3).
void Canvas::rectangle(int x1, int y1, int x2, int y2) {
  if (x2 <= x1 || y2 <= y1) return;
  const std::uint32_t pen = argb(Rgb{0, 0, 0});
  const std::uint32_t fill = argb(brush_);
  const int left = std::max(x1, 0), top = std::max(y1, 0);
  const int right = std::min(x2, image_.width), bottom = std::min(y2, image_.height);
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      // Tested against the unclipped corners, so a rectangle running off the image gets no border
      // along the image's edge.
      const bool edge = x == x1 || x == x2 - 1 || y == y1 || y == y2 - 1;
      image_.at(x, y) = edge ? pen : fill;
    }
}

}  // namespace tk
