#include "core/records/clip_record.h"

namespace vantrell {

const json::RecordCodec<ClipRecord>& json_record_codec(std::type_identity<ClipRecord>) {
  using R = ClipRecord;
  using namespace json;
  static const RecordCodec<R> codec("ClipRecord", {
      defaulted_field("storageRevision", &R::storage_revision).never_written(),
      required_field("id", &R::id),
      required_field("kind", &R::kind),
      optional_field("title", &R::title),
      optional_field("bodyText", &R::body_text),
      optional_field("htmlData", &R::html_data),
      optional_field("htmlSourceUrl", &R::html_source_url),
      optional_field("qqRichText", &R::qq_rich_text),
      required_field("filePaths", &R::file_paths),
      optional_field("imagePath", &R::image_path),
      required_field("isTop", &R::is_top),
      defaulted_field("subIndex", &R::sub_index),
      required_field("createTime", &R::create_time),
      required_field("updateTime", &R::update_time),
      required_field("sourceProcessName", &R::source_process_name),
      required_field("contentHash", &R::content_hash),
      optional_field("lastAccess", &R::last_access),
      required_field("usageCount", &R::usage_count),
      defaulted_field("executeParam", &R::execute_param),
      defaulted_field("description", &R::description),
      defaulted_field("perceptualHash", &R::perceptual_hash),
  });
  return codec;
}

namespace {
const json::RecordCodec<ClipRecord>& codec() { return json_record_codec(std::type_identity<ClipRecord>{}); }
}  // namespace

std::string clip_record_to_json(const ClipRecord& record) { return codec().to_text(record); }

json::Value clip_record_to_value(const ClipRecord& record) { return codec().to_value(record); }

Result<ClipRecord> read_clip_record(json::Reader& reader) { return codec().read(reader); }

Result<ClipRecord> clip_record_from_json(std::string_view text) { return codec().from_text(text); }

}  // namespace vantrell
