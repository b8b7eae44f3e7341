#include "core/text_actions/capture_text_transform.h"

#include "core/base/text.h"
#include "core/model/content_hash.h"

namespace vantrell::text_actions {

bool apply_capture_text_transform(ClipRecord& record, const CaptureTextTransform& transform, bool skip_blank) {
  const bool textual = record.kind == ClipKind::TextClipItem || record.kind == ClipKind::HtmlClipItem ||
                       record.kind == ClipKind::QQRichTextItem;
  if (textual && record.body_text && transform) {
    if (auto rewritten = transform(*record.body_text)) {
      record.body_text = std::move(*rewritten);
      record.content_hash = content_hash_text(*record.body_text);
    }
  }
  const bool has_body = record.body_text && !record.body_text->empty();
  switch (record.kind) {
    case ClipKind::QQRichTextItem:
      return (record.qq_rich_text && !record.qq_rich_text->empty()) || has_body;
    case ClipKind::HtmlClipItem:
      return has_body;
    case ClipKind::TextClipItem:
      return has_body && !(skip_blank && text::is_blank(*record.body_text));
    default:
      return true;
  }
}

}  // namespace vantrell::text_actions
