#include "core/records/clip_list_request.h"

namespace vantrell {

const json::RecordCodec<ClipListRequest>& json_record_codec(std::type_identity<ClipListRequest>) {
  using R = ClipListRequest;
  using namespace json;
  static const RecordCodec<R> codec("ClipListRequest", {
      optional_field("query", &R::query),
      defaulted_field("type", &R::type),
      optional_field("filterItem", &R::filter_item),
      defaulted_field("skip", &R::skip),
      defaulted_field("take", &R::take),
      optional_field("sortType", &R::sort_type),
      optional_field("usageFilter", &R::usage_filter),
      optional_field("createTimeFilter", &R::create_time_filter),
      optional_field("createTimeFilterStart", &R::create_time_filter_start),
      optional_field("createTimeFilterEnd", &R::create_time_filter_end),
      optional_field("createTimeFilterDate", &R::create_time_filter_date),
      optional_field("processFilter", &R::process_filter),
      optional_field("projection", &R::projection),
      optional_field("webSessionId", &R::web_session_id),
  });
  return codec;
}

Result<ClipListRequest> clip_list_request_from_value(const json::Value& params) {
  return json::from_value<ClipListRequest>(params);
}

json::Value clip_list_request_to_value(const ClipListRequest& request) { return json::to_value(request); }

}  // namespace vantrell
