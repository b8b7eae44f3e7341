#include "core/records/clip_list_filter.h"

namespace vantrell {

const json::RecordCodec<ClipProcessFilterSpec>& json_record_codec(std::type_identity<ClipProcessFilterSpec>) {
  static const json::RecordCodec<ClipProcessFilterSpec> codec(
      "ClipProcessFilterSpec", {json::optional_field("includeExeNames", &ClipProcessFilterSpec::include_exe_names)});
  return codec;
}

const json::RecordCodec<ClipListCustomAppearanceDto>& json_record_codec(
    std::type_identity<ClipListCustomAppearanceDto>) {
  using A = ClipListCustomAppearanceDto;
  static const json::RecordCodec<A> codec("ClipListCustomAppearanceDto", {
                                                                             json::required_field("chrome", &A::chrome),
                                                                             json::required_field("layout", &A::layout),
                                                                             json::required_field("showProcess", &A::show_process),
                                                                             json::required_field("showTime", &A::show_time),
                                                                             json::required_field("hoverActions", &A::hover_actions),
                                                                         });
  return codec;
}

Result<std::optional<ClipProcessFilterSpec>> read_process_filter_spec(const json::Value& value) {
  return json::from_value<std::optional<ClipProcessFilterSpec>>(value);
}

json::Value process_filter_spec_to_value(const std::optional<ClipProcessFilterSpec>& spec) {
  return json::to_value(spec);
}

Result<std::optional<ClipListCustomAppearanceDto>> read_clip_list_custom_appearance(const json::Value& value) {
  return json::from_value<std::optional<ClipListCustomAppearanceDto>>(value);
}

}  // namespace vantrell
