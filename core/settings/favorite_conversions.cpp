#include "core/settings/favorite_conversions.h"

#include "core/base/text.h"
#include "core/base/uuid.h"
#include "core/capture/im_rich_images.h"
#include "core/clipboard_formats/im_rich.h"
#include "core/clipboard_out/record_payload.h"
#include "core/earlier_edition/record_document_ops.h"
#include "core/model/content_hash.h"
#include "core/model/path_file_name.h"
#include "core/storage_core/resources/record_resources.h"
#include "core/storage_core/resources/resource_context.h"
#include "platform/temp_file.h"

namespace vantrell {

namespace {

constexpr std::size_t kTextFavoriteNameLength = 40;

ImRichOrigin rich_text_flavor(const ClipRecord& record) {
  return resolve_im_rich_origin(record.source_process_name, text::or_empty(record.qq_rich_text));
}

void prepare_older_record(platform::FileSystem& fs, ClipRecord& record, std::string_view library) {
  if (record.kind == ClipKind::ImageClipItem && record.image_path) {
    const auto info = fs.info(*record.image_path, true);
    if (!info || info->is_directory()) return;
    const std::string copy = persist_im_rich_image(fs, *record.image_path, library);
    if (!copy.empty()) record.image_path = copy;
    return;
  }
  if (record.kind == ClipKind::QQRichTextItem && record.qq_rich_text && !text::is_blank(*record.qq_rich_text)) {
    record.qq_rich_text = persist_im_rich_images(fs, *record.qq_rich_text, rich_text_flavor(record), library);
  }
}

Status prepare_newer_record(platform::FileSystem& fs, ClipRecord& record, std::string_view library) {
  if (record.kind != ClipKind::ImageClipItem && record.kind != ClipKind::QQRichTextItem) return {};
  const std::string root = windows_parent_path(library);
  if (root.empty()) return fail(Error::other("图片库缺少数据根。"));
  VANTRELL_ASSIGN_OR_RETURN(auto context, load_resource_context(fs, root));
  VANTRELL_ASSIGN_OR_RETURN(record, localize_record_resources(record, context, record_document_ops(fs)));
  if (record.kind == ClipKind::ImageClipItem) {
    if (!record.image_path) return fail(Error::other("收藏图片缺少定位。"));
    VANTRELL_ASSIGN_OR_RETURN(record.image_path, resolve_im_image_destination(fs, *record.image_path, library));
    return {};
  }
  if (record.qq_rich_text) {
    VANTRELL_ASSIGN_OR_RETURN(record.qq_rich_text,
                              relocate_im_rich_images(fs, *record.qq_rich_text, rich_text_flavor(record), library));
  }
  return {};
}

}  // namespace

FavorRecord new_favorite_from_path(platform::FileSystem& fs, const Clock& clock, std::string_view path,
                                   std::optional<std::string> parent_id) {
  FavorRecord favorite;
  favorite.id = new_uuid_v4_hex();
  favorite.parent_id = std::move(parent_id);
  favorite.body_text = std::string(path);
  if (fs.info(path, true)) {
    favorite.kind = ClipKind::FileClipItem;
    favorite.name = path_file_name(path).value_or(std::string(path));
    favorite.file_paths = {std::string(path)};
  } else {
    favorite.kind = ClipKind::TextClipItem;
    favorite.name = std::string(text::take_scalars(path, kTextFavoriteNameLength));
  }
  favorite.create_time = clock.now_utc();
  favorite.update_time = clock.now_utc();
  return favorite;
}

Status prepare_favorite_resources(platform::FileSystem& fs, ClipRecord& record, std::string_view image_library) {
  if (is_core_layout_record(record)) return prepare_newer_record(fs, record, image_library);
  prepare_older_record(fs, record, image_library);
  return {};
}

Result<ClipRecord> favorite_to_clip_record(const FavorRecord& favorite) {
  if (favorite.is_folder || favorite.kind == ClipKind::FavoriteClipItem) {
    return fail(Error::not_found("Favorite not found."));
  }
  ClipRecord record;
  record.id = favorite.id;
  record.kind = favorite.kind;
  record.title = favorite.name;
  record.body_text = favorite.body_text;
  record.html_data = favorite.html_data;
  record.html_source_url = favorite.html_source_url;
  record.qq_rich_text = favorite.qq_rich_text;
  record.image_path = favorite.image_path;
  record.storage_revision = favorite.storage_revision;
  record.file_paths = favorite.file_paths;
  record.source_process_name = favorite.source_process_name.empty() ? "favor" : favorite.source_process_name;
  record.execute_param = favorite.execute_param;
  record.content_hash =
      favorite.body_text ? content_hash_text(*favorite.body_text) : content_hash_files(favorite.file_paths);
  record.create_time = favorite.create_time;
  record.update_time = favorite.update_time;
  record.sub_index = favorite.sub_index;
  return record;
}

}  // namespace vantrell
