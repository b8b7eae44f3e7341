#include "core/model/favor_record_forms.h"

#include "core/base/text.h"
#include "core/base/uuid.h"
#include "core/model/clip_record_builders.h"
#include "core/model/record_text_forms.h"

namespace vantrell {

namespace {

constexpr std::size_t kFavoriteNameChars = 80;

}  // namespace

ClipRecord new_clip_record_base(std::string source_process_name, const Clock& clock) {
  ClipRecord record = derive_text_record(std::string(), std::move(source_process_name), clock);
  record.body_text.reset();
  return record;
}

FavorRecord favor_record_from_clip(const ClipRecord& record, std::optional<std::string> parent_id, const Clock& clock) {
  FavorRecord favorite;
  favorite.id = new_uuid_v4_hex();
  const std::string_view title = text::trim(text::or_empty(record.title));
  favorite.name = title.empty() ? record_preview_line(record, kFavoriteNameChars) : std::string(title);
  favorite.kind = record.kind;
  favorite.is_folder = false;
  favorite.parent_id = std::move(parent_id);
  favorite.body_text = record.body_text;
  favorite.file_paths = record.file_paths;
  favorite.image_path = record.image_path;
  favorite.html_data = record.html_data;
  favorite.html_source_url = record.html_source_url;
  favorite.qq_rich_text = record.qq_rich_text;
  favorite.source_process_name = record.source_process_name;
  favorite.execute_param = record.execute_param;
  favorite.source_clip_id = record.id;
  const UtcDateTime now = clock.now_utc();
  favorite.create_time = now;
  favorite.update_time = now;
  favorite.sub_index = 0;
  return favorite;
}

ClipRecord clip_record_from_favor(const FavorRecord& favorite, const Clock& clock) {
  ClipRecord record = new_clip_record_base(favorite.source_process_name, clock);
  record.id = favorite.id;
  record.storage_revision = favorite.storage_revision;
  record.create_time = favorite.create_time;
  record.update_time = favorite.update_time;
  record.sub_index = favorite.sub_index;
  record.body_text = favorite.body_text;
  record.file_paths = favorite.file_paths;
  record.image_path = favorite.image_path;
  record.html_data = favorite.html_data;
  record.html_source_url = favorite.html_source_url;
  record.qq_rich_text = favorite.qq_rich_text;
  record.execute_param = favorite.execute_param;
  record.title = favorite.name;
  record.kind = favorite.is_folder ? ClipKind::FavoriteClipItem : favorite.kind;
  return record;
}

}  // namespace vantrell
