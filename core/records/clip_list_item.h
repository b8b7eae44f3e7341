#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/base/date_time.h"
#include "core/json/json_record.h"
#include "core/json/json_value.h"
#include "core/records/clip_item_detail.h"
#include "core/records/clip_kind.h"

namespace vantrell {

// One history item as the history lists, the change events and the API show
// it: the texts of its row, where a search hit it, its files, sizes and the
// instant-messaging and action-step forms.
struct ClipboardItemDto {
  std::string id;
  std::string title;
  std::string summary;
  std::string display_text;
  std::optional<std::string> highlighted_text;
  // Hits in UTF-16 code units of `highlighted_text`, end exclusive.
  std::vector<HighlightHitRangeDto> highlight_hit_ranges;
  std::int32_t file_count = 0;  // may exceed the paths listed
  std::vector<std::string> file_paths;
  bool is_top = false;
  UtcDateTime create_time;
  ClipKind kind = ClipKind::TextClipItem;
  std::string source_process_name;
  bool has_details = true;
  std::optional<std::int64_t> image_size_bytes;
  std::optional<std::int32_t> text_length;
  std::optional<std::string> im_rich_origin;  // "qq", "wechat", "wework"
  std::vector<json::Value> im_rich_segments;  // {kind, text, path} objects
  std::optional<json::Value> step_presentation;

  friend bool operator==(const ClipboardItemDto&, const ClipboardItemDto&) = default;
};

// An object with the eighteen keys in field order; absent values are null.
json::Value clip_list_item_to_value(const ClipboardItemDto& item);

const json::RecordCodec<ClipboardItemDto>& json_record_codec(std::type_identity<ClipboardItemDto>);

}  // namespace vantrell
