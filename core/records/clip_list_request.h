#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

#include "core/base/error.h"
#include "core/json/json_record.h"
#include "core/records/clip_filter_item.h"
#include "core/records/clip_list_filter.h"

namespace vantrell {

// One query of a history page: the parameters of `clip.items.search`. Null
// stands for absent in every optional key; `skip` and `take` take no null.
// The parameters may also be an array of the fourteen values in order.
struct ClipListRequest {
  std::optional<std::string> query;
  // The category key unless the filter item gives one; "all" when missing.
  std::optional<std::string> type = "all";
  std::optional<ClipFilterItemDto> filter_item;
  std::int32_t skip = 0;
  std::int32_t take = 100;
  std::optional<std::int32_t> sort_type;  // 1: by the later of creation and last use
  std::optional<std::int32_t> usage_filter;
  std::optional<std::int32_t> create_time_filter;
  // Kept as given; the time filter reads them.
  std::optional<json::Value> create_time_filter_start;
  std::optional<json::Value> create_time_filter_end;
  std::optional<json::Value> create_time_filter_date;
  std::optional<ClipProcessFilterSpec> process_filter;
  std::optional<std::string> projection;  // "idsmatch" in any ASCII case: the hits form
  std::optional<std::string> web_session_id;

  friend bool operator==(const ClipListRequest&, const ClipListRequest&) = default;
};

Result<ClipListRequest> clip_list_request_from_value(const json::Value& params);
// The fourteen keys in order; absent values are null.
json::Value clip_list_request_to_value(const ClipListRequest& request);

const json::RecordCodec<ClipListRequest>& json_record_codec(std::type_identity<ClipListRequest>);

}  // namespace vantrell
