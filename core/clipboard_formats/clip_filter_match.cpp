#include "core/clipboard_formats/clip_filter_match.h"

#include "core/base/text.h"
#include "core/clipboard_formats/clip_filter.h"
#include "core/clipboard_formats/content_links.h"

namespace vantrell {

namespace {

// Kinds (ClipKind numbers) by what they hold.
bool is_text_kind(int kind) { return kind == 0 || kind == 1 || kind == 4; }
bool is_rich_kind(int kind) { return kind == 1 || kind == 4; }
bool is_other_kind(int kind) { return kind >= 5 && kind <= 9; }
bool may_hold_link(int kind) { return kind == 0 || kind == 1 || kind == 4 || kind == 5; }

bool link_test(int kind, std::optional<std::string_view> text) {
  return may_hold_link(kind) && text && text_has_web_link(*text);
}

// The number of a "mask:" form; only the all-lower or all-upper prefix counts.
std::optional<std::int32_t> mask_number(std::string_view type) {
  if (!type.starts_with("mask:") && !type.starts_with("MASK:")) return std::nullopt;
  return parse_signed_i32(type.substr(5));
}

}  // namespace

std::optional<std::string> effective_filter_type(const std::optional<std::string>& request_type,
                                                 const std::optional<ClipFilterItemDto>& filter_item) {
  if (filter_item) {
    if (!text::trim(filter_item->type).empty()) return canonical_filter_type(filter_item->type);
    if (filter_item->item_type != 0) return filter_type_from_bits(filter_item->item_type);
  }
  return request_type;
}

bool record_matches_filter_type(int kind, bool pinned, std::optional<std::string_view> text, std::string_view type) {
  const std::string_view trimmed = text::trim(type);
  if (trimmed.empty()) return true;
  if (std::optional<std::int32_t> mask = mask_number(trimmed)) {
    const std::int32_t m = *mask;
    if (m == 0 || (m & 1) != 0) return true;
    if ((m & 2) != 0 && is_text_kind(kind)) return true;
    if ((m & 32) != 0 && kind == 0) return true;
    if ((m & 64) != 0 && is_rich_kind(kind)) return true;
    if ((m & 4) != 0 && kind == 2) return true;
    if ((m & 8) != 0 && kind == 3) return true;
    if ((m & 16) != 0 && is_other_kind(kind)) return true;
    if ((m & 128) != 0) return link_test(kind, text);
    return false;
  }
  const std::string word = text::ascii_lower(trimmed);
  if (word == "url") return link_test(kind, text);
  if (word == "text") return is_text_kind(kind);
  if (word == "rich" || word == "html" || word == "richtext") return is_rich_kind(kind);
  if (word == "file") return kind == 3;
  if (word == "step" || word == "other") return is_other_kind(kind);
  if (word == "plain" || word == "plaintext") return kind == 0;
  if (word == "image") return kind == 2;
  if (word == "star") return pinned;
  return true;  // "all", "default", unknown words and malformed masks
}

bool filter_type_selects_links(std::string_view type) {
  const std::string word = text::ascii_lower(text::trim(type));
  if (word == "url") return true;
  if (!word.starts_with("mask:")) return false;
  const std::optional<std::int32_t> m = parse_signed_i32(std::string_view(word).substr(5));
  return m && (*m & 1) == 0 && (*m & 128) != 0;
}

}  // namespace vantrell
