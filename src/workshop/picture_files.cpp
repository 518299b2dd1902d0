// SPDX-License-Identifier: GPL-3.0-or-later
#include "workshop/picture_files.h"

#include <functional>

#include "files/character_reading.h"
#include "files/paths.h"
#include "toolkit/input_file.h"
#include "workshop/errors.h"

namespace workshop {
namespace {

// Runs `open` inside the try, so a std::exception from opening, reading or decoding ends up as
// Russian text in `problem`, and `image` stays empty. The callers therefore pass a callable, not a
// file already opened.
ShownPicture Decoded(const std::function<tk::InputFile()>& open, int width, int height, tk::PictureBudget& budget) {
  ShownPicture shown;
  try {
    tk::InputFile file = open();
    tk::JpegPicture picture = tk::readJpeg(file, {width, height, &budget, true});
    shown.image = std::move(picture.image);
    shown.cutShort = picture.cutShort;
  } catch (const std::exception& e) {
    shown.problem = InRussian(e.what());
  }
  return shown;
}

}  // namespace

ShownPicture ReadPortrait(const fs::path& data, const std::string& character, tk::PictureBudget& budget) {
  return Decoded(
      [&] {
        const auto opened = velloran::OpenCharacter::Open(velloran::DataFolder(data), character);
        return opened.read(opened.file(velloran::PortraitEnding));
      },
      velloran::PortraitFrame.width, velloran::PortraitFrame.height, budget);
}

ShownPicture ReadItemPicture(const fs::path& data, const std::string& character, const fs::path& picture, int width,
                             int height, tk::PictureBudget& budget) {
  return Decoded(
      [&] {
        // `picture` must lie under `data`: that prefix is taken off and the rest joined to the
        // folder as DataFolder gives it. With data "/g", "/g/Characters/A/x.jpg" becomes
        // "Characters/A/x.jpg" below that folder.
        const velloran::DataFolder folder(data);
        const auto opened = velloran::OpenCharacter::Open(folder, character);
        return opened.read(folder.folder() / picture.lexically_relative(data));
      },
      width, height, budget);
}

// Takes the path as it stands, with no character folder opened first, since the file belongs to no
// character in place.
ShownPicture ReadPictureFile(const fs::path& file, int width, int height, tk::PictureBudget& budget) {
  return Decoded([&] { return tk::InputFile(tk::FilePath(file)); }, width, height, budget);
}

}  // namespace workshop
