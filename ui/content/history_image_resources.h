#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/clock.h"
#include "platform/fs.h"
#include "ui/content/display_image.h"
#include "ui/content/list_content_key.h"

// The picture a history image row shows: its source file is opened under
// strict path rules, identified by a source key, and turned into a display
// thumbnail of at most 1,024 x 640 pixels, through the on-disk thumbnail
// cache. Failures are "HISTORY_IMAGE_*" codes carried in the result.
namespace vantrell::ui {

inline constexpr std::uint64_t kHistoryImageMaxBytes = 33'554'432;
inline constexpr std::string_view kHistoryPrimaryImageSlot = "history-primary-image";

// What the system said about a file. Times are 100 ns units since 1970
// (absent before 1970).
struct FileStamp {
  std::uint64_t bytes = 0;
  std::optional<std::uint64_t> modified;
  std::optional<std::uint64_t> created;
  std::uint32_t attributes = 0;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// An opened source file with the handles that hold it and its folders.
struct HistoryImageSource {
  FileStamp stamp;
  std::string path;
  std::vector<std::unique_ptr<platform::File>> guards;
  std::unique_ptr<platform::File> reader;
};

struct HistoryImageHeader {
  std::string source_key;
  std::uint64_t file_size = 0;
  std::uint64_t prefix_length = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

struct HistoryImageInfo {
  std::string path;
  std::string file_name;
  std::string source_key;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

enum class HistoryImageStatus : std::uint8_t {
  Unavailable = 0,
  SourceChanged = 1,
  Refused = 2,
  Undecodable = 3,
  Ready = 4,
};

struct HistoryImageResource {
  std::optional<HistoryImageInfo> info;  // when Ready
  ContentImageSlots content;             // one slot, "history-primary-image"
  HistoryImageStatus status = HistoryImageStatus::Unavailable;
  std::string code;  // empty when Ready
};

// The value is the code text.
template <class T>
using ImageResult = std::expected<T, std::string>;

HistoryImageStatus history_image_status(std::string_view code);
std::string history_image_io_code(std::uint32_t win32);

ImageResult<HistoryImageSource> open_history_image_source(platform::FileSystem& fs, std::string_view path);
ImageResult<HistoryImageHeader> read_image_header(HistoryImageSource& source);
ImageResult<void> verify_source_unchanged(platform::FileSystem& fs, HistoryImageSource& source);
std::string history_image_source_key(const HistoryImageSource& source, std::span<const std::uint8_t> prefix);
// Opens, reads the header and closes again.
ImageResult<HistoryImageHeader> probe_history_image(platform::FileSystem& fs, std::string_view path);

// Names the display thumbnail of a source at a target height (the cache
// file's name).
std::string history_display_key(std::string_view source_key, std::uint32_t target_height);
// The row's image content key; nothing for any kind but "ImageClipItem".
std::optional<ListContentKey> history_primary_image_key(std::string_view kind, std::string_view item_id,
                                                        std::string_view source_key);

ContentImageSlots empty_primary_image_content();

// Reads the whole source again, checks it is the probed file and decodes it
// into a PNG display picture that fits 1,024 x the target height. Closes
// the source.
ImageResult<DisplayImage> render_display_thumbnail(platform::FileSystem& fs, HistoryImageSource source,
                                                   const HistoryImageHeader& header, std::uint32_t target_height);

// What a load needs from the host: the item's picture file (nothing when
// the host names none) and the data root.
struct HistoryImageRequest {
  std::string item_id;
  std::optional<std::string> image_path;
  std::string data_root;
  std::uint32_t target_height = 0;
};

// Runs on a background thread; always returns, failures in the status.
HistoryImageResource load_history_image(platform::FileSystem& fs, Clock& clock, const HistoryImageRequest& request);

}  // namespace vantrell::ui
