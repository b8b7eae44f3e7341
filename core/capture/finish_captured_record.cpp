#include "core/capture/finish_captured_record.h"

#include "core/base/text.h"
#include "core/model/content_hash.h"

namespace vantrell {

bool finish_captured_record(ClipRecord& record, std::string_view hook_context, bool skip_blank_text,
                            const TextRewriteHook& text_rewrite_hook) {
  const bool textual = record.kind == ClipKind::TextClipItem || record.kind == ClipKind::HtmlClipItem ||
                       record.kind == ClipKind::QQRichTextItem;
  if (textual && record.body_text && text_rewrite_hook) {
    if (auto rewritten = text_rewrite_hook(hook_context, *record.body_text)) {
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
      return has_body && !(skip_blank_text && text::is_blank(*record.body_text));
    default:
      return true;
  }
}

}  // namespace vantrell
