#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/base/date_time.h"
#include "core/json/json_record.h"
#include "core/records/clip_kind.h"

// Reply forms of the history requests, written into generic values.
namespace vantrell {

// The detail of one history item.
struct ClipItemDetailDto {
  std::string id;
  std::string title;
  std::string summary;
  ClipKind kind = ClipKind::TextClipItem;
  UtcDateTime create_time;
  bool is_top = false;
  std::string source_process_name;
  std::string raw_json;  // the stored record's compact document; empty when it cannot be written
  std::string revision;
  std::int32_t file_count = 0;
  std::vector<std::string> file_paths;
  std::optional<std::string> body_text;
  std::optional<std::string> html_data;
  std::optional<std::string> html_source_url;
  std::optional<std::string> qq_rich_text;
  std::optional<std::string> im_rich_origin;
  std::vector<json::Value> im_rich_segments;  // each as stored
  std::optional<std::int32_t> text_length;

  friend bool operator==(const ClipItemDetailDto&, const ClipItemDetailDto&) = default;
};

// The parts of an item's text that matched a search, in the search's units.
struct HighlightHitRangeDto {
  std::int32_t start = 0;
  std::int32_t end = 0;

  friend bool operator==(const HighlightHitRangeDto&, const HighlightHitRangeDto&) = default;
};

// An object with the eighteen keys in order; absent texts are null.
json::Value clip_item_detail_to_value(const ClipItemDetailDto& detail);
// An array of {start, end} objects in the order given.
json::Value highlight_ranges_to_value(const std::vector<HighlightHitRangeDto>& ranges);

const json::RecordCodec<ClipItemDetailDto>& json_record_codec(std::type_identity<ClipItemDetailDto>);
const json::RecordCodec<HighlightHitRangeDto>& json_record_codec(std::type_identity<HighlightHitRangeDto>);

}  // namespace vantrell
