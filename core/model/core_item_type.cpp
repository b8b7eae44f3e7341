#include "core/model/core_item_type.h"

#include <array>
#include <string>
#include <utility>

namespace vantrell {
namespace {

constexpr std::array<std::pair<std::string_view, ClipKind>, 10> kCoreItemTypes = {{
    {"text", ClipKind::TextClipItem},
    {"html", ClipKind::HtmlClipItem},
    {"image", ClipKind::ImageClipItem},
    {"files", ClipKind::FileClipItem},
    {"im_rich", ClipKind::QQRichTextItem},
    {"link", ClipKind::LinkClipItem},
    {"command", ClipKind::CmdClipItem},
    {"steps", ClipKind::StepClipItem},
    {"action", ClipKind::ActionClipItem},
    {"folder", ClipKind::FavoriteClipItem},
}};

}  // namespace

Result<ClipKind> parse_core_item_type(std::string_view name) {
  for (const auto& [type_name, kind] : kCoreItemTypes) {
    if (type_name == name) return kind;
  }
  return fail(Error::other("Unsupported core item type; no text fallback is allowed."));
}

std::string_view core_item_type_name(ClipKind kind) {
  for (const auto& [type_name, k] : kCoreItemTypes) {
    if (k == kind) return type_name;
  }
  return {};
}

}  // namespace vantrell
