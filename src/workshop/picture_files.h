// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pictures of a data folder that the workshop shows, read as the game
// reads them: through the character's folder opened once, regular files only,
// never blocking, and decoded only as far as the game's control shows them,
// within one budget for all of the workshop's pictures. A FIFO in a portrait's
// place, or a portrait of 5000 x 5000, costs the workshop no more than the game.
#include <filesystem>
#include <string>

#include "toolkit/image.h"

namespace workshop {

namespace fs = std::filesystem;

struct ShownPicture {
  tk::Image image;        // the top left the game shows; empty when it cannot be shown
  std::string problem;    // why not, in Russian
  bool cutShort = false;  // its file ends before the picture: grey below, as in the game
};

// The character's portrait, as much as the battle window shows.
ShownPicture ReadPortrait(const fs::path& data, const std::string& character, tk::PictureBudget& budget);
// An item's picture (ItemEntry::picture), as much as its slot's frame shows.
ShownPicture ReadItemPicture(const fs::path& data, const std::string& character, const fs::path& picture, int width,
                             int height, tk::PictureBudget& budget);
// A picture kept outside Characters/ (a deleted character's portrait in
// .deleted), the same way: its top-left width x height.
ShownPicture ReadPictureFile(const fs::path& file, int width, int height, tk::PictureBudget& budget);

}  // namespace workshop
