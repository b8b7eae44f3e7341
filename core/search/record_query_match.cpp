#include "core/search/record_query_match.h"

#include "core/base/text.h"
#include "core/model/record_text_forms.h"
#include "core/records/tovrask_action_data.h"
#include "core/search/clip_fuzzy.h"
#include "core/search/unicode_forms.h"

namespace vantrell::search {

bool clip_record_matches_query(const ClipRecord& record, std::string_view query) {
  using V = std::vector<std::string>;
  const std::string body(text::or_empty(record.body_text));
  switch (record.kind) {
    case ClipKind::TextClipItem:
    case ClipKind::HtmlClipItem:
    case ClipKind::QQRichTextItem:
      return text_matches_query(query, V{body});
    case ClipKind::ImageClipItem:
      return text::is_blank(query);
    case ClipKind::FileClipItem:
      return text_matches_query(query, record.file_paths);
    case ClipKind::LinkClipItem:
      return text_matches_query(query, V{std::string(text::or_empty(record.title)), body});
    case ClipKind::CmdClipItem: {
      if (query.empty()) return true;
      const std::u16string haystack = lower_full(text::utf8_to_utf16(body));
      return haystack.find(lower_full(text::utf8_to_utf16(query))) != std::u16string::npos;
    }
    case ClipKind::StepClipItem:
      return text_matches_query(query, V{record_plain_text(record), body});
    case ClipKind::ActionClipItem: {
      V texts{std::string(text::or_empty(record.title)), record.description, {}, {}};
      if (auto action = parse_tovrask_action_data(body)) {
        texts[2] = action->title.value_or("");
        texts[3] = action->description.value_or("");
      }
      return text_matches_query(query, texts);
    }
    case ClipKind::FavoriteClipItem:
      return false;
  }
  return false;
}

}  // namespace vantrell::search
