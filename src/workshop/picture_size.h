// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How large a picture the workshop reads, and at what size: a portrait keeps
// 90 x 90 of it and the crop view shows at most 420 pixels, so a phone's photo
// is decoded scaled down, and one too large to read is refused before it is
// decoded, saying the limit.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tk {
class InputFile;
}

namespace workshop {

// What shows through where a picture the maker gives is transparent: the
// parchment the bundled portraits and items are drawn on (a JPEG holds no
// transparency, and would make it black).
inline constexpr std::uint32_t PictureBackground = 0xFFE8D8B0u;

// Whether a JPEG file ends before its picture does (no end marker after its
// last scan), which a decoder shows grey below the cut; looked at marker by
// marker, no pixel decoded. False for a whole JPEG and for any other file.
bool JpegEndsEarly(tk::InputFile& file);
// What the workshop asks before it takes such a picture.
std::string CutShortWarning(std::string_view file);

// Pictures are decoded no larger than this on their longer side.
inline constexpr int DecodedSide = 2048;
// A JPEG is scaled while it is decoded (by 1/2 to 1/8), so only its size in
// pixels is bounded, not the memory its full size would take.
inline constexpr std::int64_t LargestJpeg = 400'000'000;

// The size to decode a picture of width x height at: its own, or within
// DecodedSide on its longer side, its shape kept.
std::pair<int, int> DecodedSize(int width, int height);

// Why a picture of that size cannot be read, in Russian, or nothing. `format`
// is the reader's name for it ("jpeg", "png"); a picture of any other format
// is decoded whole, within `wholeBudget` bytes at 4 a pixel (0: no bound).
std::optional<std::string> PictureSizeProblem(int width, int height, std::string_view format, std::int64_t wholeBudget);

}  // namespace workshop
