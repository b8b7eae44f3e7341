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

// One history item. The history store keeps it whole as the JSON document
// that clip_record_to_json writes.
struct ClipRecord {
  std::string id;
  ClipKind kind = ClipKind::TextClipItem;
  std::optional<std::string> title;
  std::optional<std::string> body_text;
  std::optional<std::string> html_data;
  std::optional<std::string> html_source_url;
  std::optional<std::string> qq_rich_text;  // instant-messaging rich-edit content
  std::vector<std::string> file_paths;
  std::optional<std::string> image_path;
  bool is_top = false;
  std::int32_t sub_index = 0;
  UtcDateTime create_time;
  UtcDateTime update_time;
  std::string source_process_name;
  std::string content_hash;
  std::optional<UtcDateTime> last_access;
  std::int32_t usage_count = 0;
  std::string execute_param;
  std::string description;
  std::string perceptual_hash;
  // The revision of the stored document the record was read from. The store
  // sets it inside the documents it hands out; the writer never writes it.
  std::optional<std::string> storage_revision;

  friend bool operator==(const ClipRecord&, const ClipRecord&) = default;
};

// Compact JSON with the 20 keys from `id` to `perceptualHash` in order;
// absent values are null; never `storageRevision`.
std::string clip_record_to_json(const ClipRecord& record);
json::Value clip_record_to_value(const ClipRecord& record);

// Reads one record at the reader's position (object form, or the array of
// the 21 values with `storageRevision` first); the reader then stands after
// it. Only the camelCase keys and `storageRevision` are known; other keys
// are skipped.
Result<ClipRecord> read_clip_record(json::Reader& reader);
// One whole stored document: only white space may follow the record.
Result<ClipRecord> clip_record_from_json(std::string_view text);

const json::RecordCodec<ClipRecord>& json_record_codec(std::type_identity<ClipRecord>);

}  // namespace vantrell
