#include "core/records/clip_list_item.h"

namespace vantrell {

const json::RecordCodec<ClipboardItemDto>& json_record_codec(std::type_identity<ClipboardItemDto>) {
  using D = ClipboardItemDto;
  using namespace json;
  static const RecordCodec<D> codec("ClipboardItemDto",
                                    {
                                        required_field("id", &D::id),
                                        required_field("title", &D::title),
                                        required_field("summary", &D::summary),
                                        required_field("displayText", &D::display_text),
                                        optional_field("highlightedText", &D::highlighted_text),
                                        required_field("highlightHitRanges", &D::highlight_hit_ranges),
                                        required_field("fileCount", &D::file_count),
                                        required_field("filePaths", &D::file_paths),
                                        required_field("isTop", &D::is_top),
                                        required_field("createTime", &D::create_time),
                                        required_field("kind", &D::kind),
                                        required_field("sourceProcessName", &D::source_process_name),
                                        required_field("hasDetails", &D::has_details),
                                        optional_field("imageSizeBytes", &D::image_size_bytes),
                                        optional_field("textLength", &D::text_length),
                                        optional_field("imRichOrigin", &D::im_rich_origin),
                                        required_field("imRichSegments", &D::im_rich_segments),
                                        optional_field("stepPresentation", &D::step_presentation),
                                    });
  return codec;
}

json::Value clip_list_item_to_value(const ClipboardItemDto& item) { return json::to_value(item); }

}  // namespace vantrell
