#include "core/records/clip_item_detail.h"

namespace vantrell {

const json::RecordCodec<ClipItemDetailDto>& json_record_codec(std::type_identity<ClipItemDetailDto>) {
  using D = ClipItemDetailDto;
  using namespace json;
  static const RecordCodec<D> codec("ClipItemDetailDto", {
      required_field("id", &D::id),
      required_field("title", &D::title),
      required_field("summary", &D::summary),
      required_field("kind", &D::kind),
      required_field("createTime", &D::create_time),
      required_field("isTop", &D::is_top),
      required_field("sourceProcessName", &D::source_process_name),
      required_field("rawJson", &D::raw_json),
      required_field("revision", &D::revision),
      required_field("fileCount", &D::file_count),
      required_field("filePaths", &D::file_paths),
      optional_field("bodyText", &D::body_text),
      optional_field("htmlData", &D::html_data),
      optional_field("htmlSourceUrl", &D::html_source_url),
      optional_field("qqRichText", &D::qq_rich_text),
      optional_field("imRichOrigin", &D::im_rich_origin),
      required_field("imRichSegments", &D::im_rich_segments),
      optional_field("textLength", &D::text_length),
  });
  return codec;
}

const json::RecordCodec<HighlightHitRangeDto>& json_record_codec(std::type_identity<HighlightHitRangeDto>) {
  static const json::RecordCodec<HighlightHitRangeDto> codec("HighlightHitRangeDto", {
      json::required_field("start", &HighlightHitRangeDto::start),
      json::required_field("end", &HighlightHitRangeDto::end),
  });
  return codec;
}

json::Value clip_item_detail_to_value(const ClipItemDetailDto& detail) { return json::to_value(detail); }

json::Value highlight_ranges_to_value(const std::vector<HighlightHitRangeDto>& ranges) { return json::to_value(ranges); }

}  // namespace vantrell
