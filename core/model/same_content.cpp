#include "core/model/same_content.h"

#include "core/base/text.h"
#include "core/model/identity_key.h"
#include "core/model/identity_normalize.h"
#include "core/records/tovrask_action_data.h"

namespace vantrell {
namespace {

using text::or_empty;

bool is_text_kind(ClipKind kind) {
  return kind == ClipKind::TextClipItem || kind == ClipKind::HtmlClipItem || kind == ClipKind::QQRichTextItem;
}

bool text_records_same_content(const ClipRecord& a, const ClipRecord& b) {
  if (a.kind != b.kind) return false;
  if (normalize_identity_text(or_empty(a.body_text)) != normalize_identity_text(or_empty(b.body_text))) return false;
  if (a.kind == ClipKind::TextClipItem) return true;
  if (!record_has_rich_content(a) || !record_has_rich_content(b)) return false;
  return a.html_data == b.html_data && a.html_source_url == b.html_source_url && a.qq_rich_text == b.qq_rich_text;
}

bool action_records_same_content(const ClipRecord& a, const ClipRecord& b) {
  const auto id_a = action_id_of(or_empty(a.body_text));
  if (!id_a) return false;
  const auto id_b = action_id_of(or_empty(b.body_text));
  return id_b && *id_a == *id_b;
}

}  // namespace

bool image_records_same_content(const ClipRecord& a, const ClipRecord& b) {
  if (!a.content_hash.empty() && !b.content_hash.empty() && text::equals_ascii_ci(a.content_hash, b.content_hash)) {
    return true;
  }
  return !text::is_blank(a.perceptual_hash) && !text::is_blank(b.perceptual_hash) &&
         a.perceptual_hash == b.perceptual_hash;
}

bool records_same_content(const ClipRecord& a, const ClipRecord& b, platform::FileSystem& fs) {
  if (a.id == b.id) return true;
  if (is_text_kind(a.kind) && is_text_kind(b.kind)) return text_records_same_content(a, b);
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case ClipKind::ImageClipItem:
      return image_records_same_content(a, b);
    case ClipKind::FileClipItem:
      if (a.file_paths == b.file_paths) return true;
      return text::equals_ascii_ci(record_content_identity(a, fs), record_content_identity(b, fs));
    case ClipKind::LinkClipItem:
      if (a.body_text == b.body_text && a.title == b.title) return true;
      return record_content_identity(a, fs) == record_content_identity(b, fs);
    case ClipKind::CmdClipItem:
      if (a.body_text == b.body_text) return true;
      return record_content_identity(a, fs) == record_content_identity(b, fs);
    case ClipKind::ActionClipItem:
      return action_records_same_content(a, b);
    default:
      return false;
  }
}

}  // namespace vantrell
