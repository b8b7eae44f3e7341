#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "core/base/error.h"
#include "core/json/json_codec.h"

namespace vantrell {

// The kind of a history or favourite item. In JSON it is the member's name,
// exact and case-sensitive; readers also take an object of one entry whose
// key is the name and whose value is null ({"TextClipItem": null}). The
// number is never accepted or written.
enum class ClipKind : std::uint8_t {
  TextClipItem = 0,
  HtmlClipItem = 1,
  ImageClipItem = 2,
  FileClipItem = 3,
  QQRichTextItem = 4,
  LinkClipItem = 5,
  CmdClipItem = 6,
  StepClipItem = 7,
  ActionClipItem = 8,
  FavoriteClipItem = 9,
};

inline constexpr std::array<std::string_view, 10> kClipKindNames = {
    "TextClipItem", "HtmlClipItem", "ImageClipItem", "FileClipItem",   "QQRichTextItem",
    "LinkClipItem", "CmdClipItem",  "StepClipItem",  "ActionClipItem", "FavoriteClipItem",
};

std::string_view clip_kind_name(ClipKind kind);
// The kind of an exact name; "unknown variant ..." listing the ten names
// otherwise.
Result<ClipKind> clip_kind_from_name(std::string_view name);
// Reads a kind in either JSON form at the reader's position.
Result<ClipKind> clip_kind_from_json(json::Reader& reader);

json::EnumNames json_enum_names(std::type_identity<ClipKind>);

}  // namespace vantrell
