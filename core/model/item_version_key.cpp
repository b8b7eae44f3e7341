#include "core/model/item_version_key.h"

#include "core/base/text.h"
#include "core/json/json_codec.h"
#include "core/json/json_writer.h"

namespace vantrell {

std::string item_version_key(const ClipRecord& record) {
  json::Writer writer;
  writer.begin_array();
  writer.string(record.id);
  json::Codec<std::optional<std::string>>::write(writer, record.storage_revision);
  json::Codec<UtcDateTime>::write(writer, record.update_time);
  writer.string(text::ascii_lower(record.content_hash));
  json::Codec<std::optional<std::string>>::write(writer, record.image_path);
  writer.end_array();
  return writer.take();
}

bool item_version_key_known(const ItemVersionKeys& keys, const ClipRecord& record) {
  if (keys.empty()) return false;
  return keys.contains(item_version_key(record));
}

}  // namespace vantrell
