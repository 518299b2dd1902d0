// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pictures of the windows' own design, compiled into the program.
#include <string>
#include <string_view>

#include "toolkit/application.h"

namespace velloran {

// The JPEG bytes of a design picture, empty when there is none of that name.
std::string_view DesignPictureBytes(std::string_view name);
// Decodes design pictures on first use; a picture with a "<name>.alpha" mask
// gets the mask's grey levels as its transparency.
tk::PictureLibrary DesignPictures();

}  // namespace velloran
