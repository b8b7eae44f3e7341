#include "core/paste/record_typing.h"

#include "core/base/text.h"
#include "core/model/record_text_forms.h"

namespace vantrell {

namespace {

constexpr std::size_t kTypingPreviewChars = 4000;

bool is_unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

}  // namespace

std::string record_text_for_typing(const ClipRecord& record) {
  if (record.kind == ClipKind::LinkClipItem) {
    if (record.body_text && !text::is_blank(*record.body_text)) return *record.body_text;
    return record.title.value_or(std::string());
  }
  if (record.body_text && !record.body_text->empty()) return *record.body_text;
  return record_preview_line(record, kTypingPreviewChars);
}

std::string percent_encode_component(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (is_unreserved(c)) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

}  // namespace vantrell
