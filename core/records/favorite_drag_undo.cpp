#include "core/records/favorite_drag_undo.h"

namespace vantrell::favorite_drag {

const json::RecordCodec<Undo>& json_record_codec(std::type_identity<Undo>) {
  using namespace json;
  static const RecordCodec<Undo> codec("Undo", {
      required_field("id", &Undo::id),
      required_field("after_revision", &Undo::after_revision),
      required_field("before", &Undo::before),
      required_field("created", &Undo::created),
      required_field("roots", &Undo::roots),
      defaulted_field("selected", &Undo::selected),
  });
  return codec;
}

Result<std::optional<Undo>> read_drag_undo(json::Reader& reader) { return json::read<std::optional<Undo>>(reader); }

std::string drag_undo_to_json(const Undo& undo) { return json::to_text(undo); }

}  // namespace vantrell::favorite_drag
