#include "core/model/clip_record_builders.h"

#include "core/base/fatal.h"
#include "core/base/uuid.h"
#include "core/model/content_hash.h"

namespace vantrell {

ClipRecord new_text_record(std::string_view text, std::string_view source_process_name, const Clock& clock) {
  return derive_text_record(std::string(text), std::string(source_process_name), clock);
}

ClipRecord derive_text_record(std::string text, std::string source_process_name, const Clock& clock) {
  ClipRecord record;
  record.id = new_uuid_v4_hex();
  const UtcDateTime now = clock.now_utc();
  if (now.unix_seconds < 0) fatal_error("system time before Unix epoch");
  record.create_time = now;
  record.update_time = now;
  record.kind = ClipKind::TextClipItem;
  record.content_hash = content_hash_text(text);
  record.body_text = std::move(text);
  record.source_process_name = std::move(source_process_name);
  return record;
}

}  // namespace vantrell
