#pragma once

#include <cstdint>

#include "core/base/error.h"
#include "core/json/json_value.h"
#include "core/records/clip_kind.h"

// The kind marker of a document's `Item`: the member `ObjType`, or `Type`
// when there is no `ObjType`, holding the earlier edition's kind number or a
// kind name. Documents written here always carry the number.
namespace vantrell {

// The marker member of an item, or nothing.
const json::Value* find_kind_marker(const json::Object& item);

// The kind the item's marker names. Messages: "C# Item 缺少 ObjType。" (no
// marker), "C# ObjType 无效：<json>。" (neither an integer number nor a text),
// "不支持的 C# ObjType：<json>。" (names no kind).
Result<ClipKind> read_document_kind(const json::Object& item);

// The kind a marker value names, with the messages above.
Result<ClipKind> parse_kind_marker(const json::Value& marker);

// The number written for a kind; file items are written as 2 here (30 is
// decided by the writer, which knows about folders).
std::int32_t kind_marker_number(ClipKind kind);

inline constexpr std::int32_t kFolderListMarker = 30;

// The marker says "list of folders": the text "directory" in any letter case,
// the text "30" or the number 30.
bool is_directory_marker(const json::Value& marker);

}  // namespace vantrell
