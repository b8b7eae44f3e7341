#include "core/earlier_edition/document_kind.h"

#include <array>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/base/text.h"
#include "core/earlier_edition/document_values.h"

namespace vantrell {
namespace {

constexpr std::array<std::pair<std::int64_t, ClipKind>, 11> kMarkerNumbers = {{
    {1, ClipKind::TextClipItem},
    {10, ClipKind::HtmlClipItem},
    {3, ClipKind::ImageClipItem},
    {2, ClipKind::FileClipItem},
    {30, ClipKind::FileClipItem},
    {11, ClipKind::QQRichTextItem},
    {20, ClipKind::LinkClipItem},
    {21, ClipKind::CmdClipItem},
    {64, ClipKind::StepClipItem},
    {65, ClipKind::ActionClipItem},
    {100, ClipKind::FavoriteClipItem},
}};

constexpr std::array<std::pair<std::string_view, ClipKind>, 21> kMarkerNames = {{
    {"text", ClipKind::TextClipItem},
    {"textclipitem", ClipKind::TextClipItem},
    {"html", ClipKind::HtmlClipItem},
    {"htmlclipitem", ClipKind::HtmlClipItem},
    {"image", ClipKind::ImageClipItem},
    {"imageclipitem", ClipKind::ImageClipItem},
    {"file", ClipKind::FileClipItem},
    {"fileclipitem", ClipKind::FileClipItem},
    {"directory", ClipKind::FileClipItem},
    {"qqrichtext", ClipKind::QQRichTextItem},
    {"qqrichtextitem", ClipKind::QQRichTextItem},
    {"link", ClipKind::LinkClipItem},
    {"linkclipitem", ClipKind::LinkClipItem},
    {"cmd", ClipKind::CmdClipItem},
    {"cmdclipitem", ClipKind::CmdClipItem},
    {"stepclipitem", ClipKind::StepClipItem},
    {"tovraskactionsteps", ClipKind::StepClipItem},
    {"actionclipitem", ClipKind::ActionClipItem},
    {"tovraskaction", ClipKind::ActionClipItem},
    {"favorites", ClipKind::FavoriteClipItem},
    {"favoriteclipitem", ClipKind::FavoriteClipItem},
}};

std::optional<ClipKind> kind_of_number(std::int64_t number) {
  for (const auto& [value, kind] : kMarkerNumbers) {
    if (value == number) return kind;
  }
  return std::nullopt;
}

// An optional "+" or "-" and at least one digit, nothing else, within the
// signed 64-bit range.
std::optional<std::int64_t> signed_decimal(std::string_view text) {
  std::string_view digits = text;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
  if (digits.empty() || digits.front() < '0' || digits.front() > '9') return std::nullopt;
  if (text.front() == '+') text.remove_prefix(1);
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

Error unsupported_marker(const json::Value& marker) {
  return Error::other("不支持的 C# ObjType：" + document_json_text_of(marker) + "。");
}

}  // namespace

const json::Value* find_kind_marker(const json::Object& item) {
  if (const json::Value* marker = find_document_key(item, "ObjType")) return marker;
  return find_document_key(item, "Type");
}

Result<ClipKind> parse_kind_marker(const json::Value& marker) {
  if (const std::string* literal = marker.number_text()) {
    if (!json::is_integer_literal(*literal)) {
      return fail(Error::other("C# ObjType 无效：" + document_json_text_of(marker) + "。"));
    }
    auto number = json::parse_i64_literal(*literal);
    if (auto kind = number ? kind_of_number(*number) : std::nullopt) return *kind;
    return fail(unsupported_marker(marker));
  }
  if (const std::string* name = marker.as_string()) {
    const std::string folded = text::ascii_lower(text::trim(*name));
    for (const auto& [known, kind] : kMarkerNames) {
      if (known == folded) return kind;
    }
    auto number = signed_decimal(folded);
    if (auto kind = number ? kind_of_number(*number) : std::nullopt) return *kind;
    return fail(unsupported_marker(marker));
  }
  return fail(Error::other("C# ObjType 无效：" + document_json_text_of(marker) + "。"));
}

Result<ClipKind> read_document_kind(const json::Object& item) {
  const json::Value* marker = find_kind_marker(item);
  if (marker == nullptr) return fail(Error::other("C# Item 缺少 ObjType。"));
  return parse_kind_marker(*marker);
}

std::int32_t kind_marker_number(ClipKind kind) {
  switch (kind) {
    case ClipKind::TextClipItem: return 1;
    case ClipKind::HtmlClipItem: return 10;
    case ClipKind::ImageClipItem: return 3;
    case ClipKind::FileClipItem: return 2;
    case ClipKind::QQRichTextItem: return 11;
    case ClipKind::LinkClipItem: return 20;
    case ClipKind::CmdClipItem: return 21;
    case ClipKind::StepClipItem: return 64;
    case ClipKind::ActionClipItem: return 65;
    case ClipKind::FavoriteClipItem: return 100;
  }
  return 1;
}

bool is_directory_marker(const json::Value& marker) {
  if (const std::string* name = marker.as_string()) {
    return text::equals_ascii_ci(*name, "directory") || *name == "30";
  }
  const std::string* literal = marker.number_text();
  return literal != nullptr && json::is_integer_literal(*literal) && json::parse_i64_literal(*literal) == 30;
}

}  // namespace vantrell
