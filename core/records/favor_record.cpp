#include "core/records/favor_record.h"

#include "core/base/clock.h"

namespace vantrell {

namespace {

std::vector<json::Field<FavorRecord>> favor_record_fields() {
  using R = FavorRecord;
  using namespace json;
  return {
      defaulted_field("storageRevision", &R::storage_revision).never_written(),
      required_field("id", &R::id),
      optional_field("parentId", &R::parent_id),
      required_field("isFolder", &R::is_folder),
      required_field("name", &R::name),
      required_field("kind", &R::kind),
      optional_field("bodyText", &R::body_text),
      required_field("filePaths", &R::file_paths),
      optional_field("imagePath", &R::image_path),
      required_field("children", &R::children),
      required_field("createTime", &R::create_time),
      defaulted_field("updateTime", &R::update_time),
      optional_field("sourceClipId", &R::source_clip_id),
      // Optional as keys, but an array may end before them.
      defaulted_field("htmlData", &R::html_data),
      defaulted_field("htmlSourceUrl", &R::html_source_url),
      defaulted_field("qqRichText", &R::qq_rich_text),
      defaulted_field("sourceProcessName", &R::source_process_name),
      defaulted_field("subIndex", &R::sub_index),
      defaulted_field("icon", &R::icon),
      defaulted_field("executeParam", &R::execute_param),
  };
}

FavorRecord defaults_at(UtcDateTime now) {
  FavorRecord r;
  r.update_time = now;
  return r;
}

const json::RecordCodec<FavorRecord>& codec() { return json_record_codec(std::type_identity<FavorRecord>{}); }

}  // namespace

const json::RecordCodec<FavorRecord>& json_record_codec(std::type_identity<FavorRecord>) {
  static const json::RecordCodec<FavorRecord> codec("FavorRecord", favor_record_fields(), {},
                                                    [] { return defaults_at(system_clock().now_utc()); });
  return codec;
}

json::Value favor_record_to_value(const FavorRecord& record) { return codec().to_value(record); }

std::string favor_record_to_json(const FavorRecord& record) { return codec().to_text(record); }

Result<FavorRecord> read_favor_record(json::Reader& reader) { return codec().read(reader); }

Result<FavorRecord> read_favor_record(json::Reader& reader, UtcDateTime now) {
  // A codec of the same fields whose missing `updateTime` is `now`.
  const json::RecordCodec<FavorRecord> at_now("FavorRecord", favor_record_fields(), {}, [now] { return defaults_at(now); });
  return at_now.read(reader);
}

Result<std::vector<FavorRecord>> read_favor_record_list(json::Reader& reader) {
  return json::read<std::vector<FavorRecord>>(reader);
}

}  // namespace vantrell
