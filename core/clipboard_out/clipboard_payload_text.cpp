#include "core/clipboard_out/clipboard_payload_text.h"

#include "core/model/record_text_forms.h"
#include "core/clipboard_out/paste_text_options.h"
#include "core/records/tovrask_action_data.h"

namespace vantrell {

namespace {
// The preview's length when a text record has no body.
constexpr std::size_t kPreviewLimit = 4000;
}  // namespace

std::optional<std::string> record_clipboard_text(const ClipRecord& record, bool append_newline, bool standard_text) {
  const std::string body = record.body_text.value_or("");
  switch (record.kind) {
    case ClipKind::TextClipItem:
    case ClipKind::HtmlClipItem:
    case ClipKind::QQRichTextItem: {
      const std::string text = record.body_text ? body : record_preview_line(record, kPreviewLimit);
      return apply_paste_text_options(text, append_newline, standard_text);
    }
    case ClipKind::LinkClipItem: {
      const std::string title = record.title.value_or("");
      return title.empty() ? body : title + "\r\n" + body;
    }
    case ClipKind::CmdClipItem:
      return body;
    case ClipKind::ActionClipItem: {
      auto id = action_id_of(body);
      if (!id) return std::nullopt;
      return std::move(*id);
    }
    case ClipKind::ImageClipItem:
    case ClipKind::FileClipItem:
    case ClipKind::StepClipItem:
    case ClipKind::FavoriteClipItem:
      break;
  }
  return std::nullopt;
}

}  // namespace vantrell
