// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/art.h"

#include <map>
#include <memory>

#include "app/art_data.h"
#include "toolkit/image.h"

namespace velloran {

// Looks up embedded JPEG bytes by exact name and supplies a loader that decodes them. Copies of
// the loader share one cache, which lives as long as any of them. Each DesignPictures call starts
// a separate cache.
std::string_view DesignPictureBytes(std::string_view name) {
  for (const EmbeddedPicture& p : kEmbeddedPictures)
    if (name == p.name) return std::string_view(reinterpret_cast<const char*>(p.bytes), p.size);
  return {};
}

tk::PictureLibrary DesignPictures() {
  auto cache = std::make_shared<std::map<std::string, std::shared_ptr<const tk::Image>>>();
  return [cache](const std::string& name) -> std::shared_ptr<const tk::Image> {
    // A stored null is a hit too, so an unknown name is searched for only once.
    if (auto it = cache->find(name); it != cache->end()) return it->second;
    std::shared_ptr<const tk::Image> image;
    const std::string_view bytes = DesignPictureBytes(name);
    if (!bytes.empty()) {
      tk::Image colour = tk::decodeJpeg(bytes, name);
      const std::string_view mask = DesignPictureBytes(name + ".alpha");
      if (!mask.empty()) colour = tk::withAlpha(std::move(colour), tk::decodeJpeg(mask, name + ".alpha"));
      image = std::make_shared<const tk::Image>(std::move(colour));
    }
    (*cache)[name] = image;
    return image;
  };
}

}  // namespace velloran
