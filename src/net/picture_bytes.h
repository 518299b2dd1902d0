// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pictures on the wire: the part of a picture its control shows, as JPEG bytes,
// and the size a JPEG announces, read before any pixel is decoded.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "toolkit/image.h"

namespace velloran::net {

// The top-left width x height of the image (what a control of that size shows
// of it), as a baseline JPEG. An empty cut gives no bytes.
std::string EncodeJpeg(const tk::Image& image, int width, int height, int quality = 90);
// Width and height from the header alone; nothing when it is no readable JPEG header.
std::optional<std::pair<int, int>> JpegSize(std::string_view bytes);

}  // namespace velloran::net
