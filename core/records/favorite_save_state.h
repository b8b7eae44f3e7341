#pragma once

#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/base/error.h"
#include "core/json/json_record.h"

// The favourite-save state file: the favourite folders used recently as
// save destinations, newest first as the save code keeps them.
namespace vantrell::favorite_save {

struct RecentFolder {
  std::string id;                 // the favourite folder
  std::vector<std::string> path;  // its path, one text per level

  friend bool operator==(const RecentFolder&, const RecentFolder&) = default;
};

// The whole state file: `recent` may be missing (no recent destinations).
struct SaveState {
  std::vector<RecentFolder> recent;

  friend bool operator==(const SaveState&, const SaveState&) = default;
};

// Reads the value of `recent` at the reader's position: an array of entries,
// each an object or an [id, path] pair. The whole list or an error.
Result<std::vector<RecentFolder>> read_recent_folders(json::Reader& reader);
// The state file's text.
Result<SaveState> read_save_state(std::string_view text);
// Indented, as configuration files are written.
std::string write_save_state(const SaveState& state);

const json::RecordCodec<RecentFolder>& json_record_codec(std::type_identity<RecentFolder>);
const json::RecordCodec<SaveState>& json_record_codec(std::type_identity<SaveState>);

}  // namespace vantrell::favorite_save
