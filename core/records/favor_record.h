#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/base/date_time.h"
#include "core/base/error.h"
#include "core/json/json_record.h"
#include "core/records/clip_kind.h"

namespace vantrell {

// One favourite item or folder of the favourites tree.
struct FavorRecord {
  std::string id;
  std::optional<std::string> parent_id;  // the folder that holds it
  bool is_folder = false;
  std::string name;
  ClipKind kind = ClipKind::TextClipItem;
  std::optional<std::string> body_text;
  std::vector<std::string> file_paths;
  std::optional<std::string> image_path;
  std::vector<std::string> children;  // ids of the records inside a folder, in order
  UtcDateTime create_time;
  UtcDateTime update_time;
  std::optional<std::string> source_clip_id;  // the history item it was made from
  std::optional<std::string> html_data;
  std::optional<std::string> html_source_url;
  std::optional<std::string> qq_rich_text;
  std::string source_process_name;
  std::int32_t sub_index = 0;
  std::string icon;
  std::string execute_param;
  // Read when a stored document carries it; never written.
  std::optional<std::string> storage_revision;

  friend bool operator==(const FavorRecord&, const FavorRecord&) = default;
};

// The 19 keys from `id` to `executeParam` in order, never `storageRevision`.
json::Value favor_record_to_value(const FavorRecord& record);
std::string favor_record_to_json(const FavorRecord& record);

// Reads one record at the reader's position (object form, or the array of
// the 20 values with `storageRevision` first). A missing `updateTime` is the
// current time: `now`, or the system clock's when not given.
Result<FavorRecord> read_favor_record(json::Reader& reader);
Result<FavorRecord> read_favor_record(json::Reader& reader, UtcDateTime now);
// A JSON array of records, each read as above; the first failing element
// fails the list.
Result<std::vector<FavorRecord>> read_favor_record_list(json::Reader& reader);

const json::RecordCodec<FavorRecord>& json_record_codec(std::type_identity<FavorRecord>);

}  // namespace vantrell
