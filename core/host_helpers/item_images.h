#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/data_paths.h"
#include "core/host/host.h"
#include "core/records/clip_kind.h"

// The picture files of image items and of local images that content refers
// to, for display and export. An item's image is read only from the data
// root's image folders: the path's text is the cheap first filter, then the
// file is opened through the resource rules rooted at the image folder, so a
// link or placeholder anywhere on the way is refused and the file actually
// opened must lie there.
namespace vantrell {

inline constexpr std::string_view kNotAnImageMessage = "Not an image.";

struct ItemImageData {
  std::vector<std::uint8_t> bytes;
  std::string mime_type;
};

using ItemImageResult = std::expected<ItemImageData, std::string>;

// The image of a history item or of a favourite.
ItemImageResult get_clip_item_image_file(const Host& host, std::string_view id);
ItemImageResult get_favorite_image_file(const Host& host, std::string_view id);

// The bytes of an item's image file, when the kind is an image and `inside`
// (the path's text lies in the image folders).
ItemImageResult read_item_image_bytes(const Host& host, const DataPaths& paths, ClipKind kind, std::string_view path,
                                      bool inside);

// The local path of an item's image for a view; the store's error text for
// an unknown id.
std::expected<std::string, std::string> load_item_image_for_display(const Host& host, std::string_view id,
                                                                    bool favourite);

// A local image that content names (a path or "file:" link): png, jpg, jpeg,
// gif, bmp or webp of 1 byte to 50 MiB; none for anything else.
std::optional<ItemImageData> resolve_local_image(const Host& host, std::string_view reference);

// The data-folder paths, copied under the host lock.
DataPaths clone_data_paths(const Host& host);

}  // namespace vantrell
