#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/base/clock.h"
#include "platform/fs.h"
#include "ui/content/display_image.h"
#include "ui/content/image_probe.h"

// Ready-made display thumbnails of history pictures on disk, one file per
// thumbnail in "Image\Thumbnails\history-v1" under the data root: an 88-byte
// header ("CLTHMB01", logical size, PNG length, digests of the PNG and of
// the key) and a PNG. Every operation answers a "THUMB_CACHE_*" code instead
// of failing; the caller treats it as a miss or an uncached thumbnail.
namespace vantrell::ui {

inline constexpr std::uint64_t kThumbnailHeaderBytes = 88;
inline constexpr std::uint64_t kThumbnailMaxFileBytes = 4'194'304;
inline constexpr std::uint64_t kThumbnailQuotaBytes = 268'435'456;
inline constexpr std::uint64_t kThumbnailQuotaFiles = 1'024;

// The value is the code text.
template <class T>
using ThumbResult = std::expected<T, std::string>;

// The cache folder and the handles that hold it and its ancestors.
struct ThumbnailFolder {
  std::string path;
  std::vector<std::unique_ptr<platform::File>> guards;
};

// Checks the data root and the folder chain; with `create` makes the three
// folders below the data root as needed.
ThumbResult<ThumbnailFolder> open_thumbnail_folder(platform::FileSystem& fs, std::string_view data_root, bool create);

// Reads and verifies one cache file against `identity` (the 64-digit key).
// With a target height the value carries a raster for that height;
// otherwise the PNG bytes.
ThumbResult<DisplayImage> read_thumbnail_record(platform::FileSystem& fs, std::string_view path,
                                                std::string_view identity, std::optional<std::uint32_t> target_height);

// The bytes of a cache file for a PNG picture with its logical size.
ThumbResult<std::vector<std::uint8_t>> encode_thumbnail_record(const DisplayImage& value, std::string_view identity);

// Writes the key's cache file through staging after evicting the oldest
// files until the record fits `byte_limit` and `file_limit`.
ThumbResult<void> publish_thumbnail_record(platform::FileSystem& fs, Clock& clock, std::string_view data_root,
                                           std::string_view key, std::span<const std::uint8_t> record,
                                           std::uint64_t byte_limit, std::uint64_t file_limit);

ThumbResult<void> remove_cache_file(platform::FileSystem& fs, std::string_view path);
std::string thumbnail_io_code(std::uint32_t win32);
ThumbResult<PixelSize> check_thumbnail_png(std::span<const std::uint8_t> png);

// The cache file of a key inside the folder.
std::string thumbnail_file_path(std::string_view folder, std::string_view key);

// Workers that want the same thumbnail wait for one another on its slot;
// publishing in one data root is serialised on the "quota-maintenance" slot.
struct WorkSlot {
  std::mutex mutex;
  // Empty, Done (the value) or Failed (the code); set once.
  std::variant<std::monostate, DisplayImage, std::string> state;
};
std::shared_ptr<WorkSlot> work_slot(std::string_view data_root, std::string_view name);

}  // namespace vantrell::ui
