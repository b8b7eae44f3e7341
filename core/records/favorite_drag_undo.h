#pragma once

#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/base/error.h"
#include "core/json/json_record.h"
#include "core/records/favor_record.h"

// What the favourites drag state keeps to take the last drag back.
namespace vantrell::favorite_drag {

struct Undo {
  std::string id;
  std::string after_revision;          // the favourites revision the drag produced
  std::vector<FavorRecord> before;     // the records as they were before the drag
  std::vector<std::string> created;    // ids the drag created
  std::vector<std::string> roots;      // ids at the root level
  std::vector<std::string> selected;   // ids that were selected

  friend bool operator==(const Undo&, const Undo&) = default;
};

// Reads the value of `undo` at the reader's position: null gives no undo.
Result<std::optional<Undo>> read_drag_undo(json::Reader& reader);
// The compact object with all six keys, `selected` included when empty.
std::string drag_undo_to_json(const Undo& undo);

const json::RecordCodec<Undo>& json_record_codec(std::type_identity<Undo>);

}  // namespace vantrell::favorite_drag
