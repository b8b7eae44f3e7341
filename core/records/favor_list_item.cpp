#include "core/records/favor_list_item.h"

namespace vantrell {

const json::RecordCodec<FavorItemDto>& json_record_codec(std::type_identity<FavorItemDto>) {
  using D = FavorItemDto;
  using namespace json;
  static const RecordCodec<D> codec("FavorItemDto", {
                                                        required_field("id", &D::id),
                                                        required_field("parentId", &D::parent_id),
                                                        required_field("title", &D::title),
                                                        required_field("summary", &D::summary),
                                                        required_field("kind", &D::kind),
                                                        required_field("isFolder", &D::is_folder),
                                                        required_field("childrenCount", &D::children_count),
                                                        required_field("createTime", &D::create_time),
                                                        required_field("updateTime", &D::update_time),
                                                        required_field("sourceProcessName", &D::source_process_name),
                                                        required_field("fileCount", &D::file_count),
                                                        required_field("filePaths", &D::file_paths),
                                                        optional_field("textLength", &D::text_length),
                                                        optional_field("imRichOrigin", &D::im_rich_origin),
                                                        required_field("imRichSegments", &D::im_rich_segments),
                                                    });
  return codec;
}

json::Value favor_item_dto_to_value(const FavorItemDto& item) { return json::to_value(item); }

}  // namespace vantrell
