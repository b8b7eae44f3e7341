#include "core/list_items/item_detail.h"

#include <cctype>

#include "core/base/sha256.h"
#include "core/base/text.h"
#include "core/list_items/im_rich_fields.h"
#include "core/list_items/list_text.h"
#include "core/model/record_text_forms.h"

namespace vantrell {

namespace {

constexpr std::string_view kStoreRevisionPrefix = "core2:";

bool carries_body(ClipKind kind) {
  return kind == ClipKind::TextClipItem || kind == ClipKind::HtmlClipItem || kind == ClipKind::QQRichTextItem;
}

bool carries_html(ClipKind kind) { return kind == ClipKind::HtmlClipItem || kind == ClipKind::QQRichTextItem; }

}  // namespace

std::string record_revision_token(std::string_view json_text) {
  std::string digits = sha256_hex(json_text);
  for (char& c : digits) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return "sha256:" + digits;
}

std::string stored_record_revision(const std::optional<std::string>& storage_revision, std::string_view json_text) {
  if (storage_revision && storage_revision->starts_with(kStoreRevisionPrefix)) return *storage_revision;
  return record_revision_token(json_text);
}

ClipItemDetailDto to_clipboard_item_detail(const ClipRecord& record, const ItemServices& services) {
  ClipItemDetailDto detail;
  detail.id = record.id;
  detail.title = record.title.value_or("");
  detail.summary = record_plain_text(record);
  detail.kind = record.kind;
  detail.create_time = record.create_time;
  detail.is_top = record.is_top;
  detail.source_process_name = record.source_process_name;
  detail.raw_json = clip_record_to_json(record);
  detail.revision = stored_record_revision(record.storage_revision, detail.raw_json);
  if (record.kind == ClipKind::FileClipItem) {
    detail.file_paths = non_blank_file_paths(record.file_paths);
    detail.file_count = saturating_i32(detail.file_paths.size());
  }
  if (carries_body(record.kind)) {
    detail.body_text = record.body_text;
    detail.text_length = saturating_i32(text::scalar_count(record.body_text.value_or("")));
  }
  if (carries_html(record.kind)) {
    detail.html_data = record.html_data;
    if (record.html_source_url && !text::is_blank(*record.html_source_url)) {
      detail.html_source_url = record.html_source_url;
    }
  }
  if (record.kind == ClipKind::QQRichTextItem) detail.qq_rich_text = record.qq_rich_text;
  ImRichFields rich = im_rich_fields(record.kind == ClipKind::QQRichTextItem, record.source_process_name,
                                     record.qq_rich_text, /*preview=*/false, /*blank_check=*/false, services);
  detail.im_rich_origin = std::move(rich.origin);
  detail.im_rich_segments = std::move(rich.segments);
  return detail;
}

}  // namespace vantrell
