#include "core/records/clip_kind.h"

namespace vantrell {

json::EnumNames json_enum_names(std::type_identity<ClipKind>) { return {"ClipKind", kClipKindNames}; }

std::string_view clip_kind_name(ClipKind kind) {
  const auto index = static_cast<std::size_t>(kind);
  return index < kClipKindNames.size() ? kClipKindNames[index] : std::string_view();
}

Result<ClipKind> clip_kind_from_name(std::string_view name) {
  auto index = json::find_enum_name(json_enum_names(std::type_identity<ClipKind>{}), name);
  if (!index) return fail(Error::json(json::unknown_variant(name, kClipKindNames)));
  return static_cast<ClipKind>(*index);
}

Result<ClipKind> clip_kind_from_json(json::Reader& reader) { return json::read<ClipKind>(reader); }

}  // namespace vantrell
