#include "core/records/favorite_save_state.h"

namespace vantrell::favorite_save {

const json::RecordCodec<RecentFolder>& json_record_codec(std::type_identity<RecentFolder>) {
  static const json::RecordCodec<RecentFolder> codec("RecentFolder", {
      json::required_field("id", &RecentFolder::id),
      json::required_field("path", &RecentFolder::path),
  });
  return codec;
}

const json::RecordCodec<SaveState>& json_record_codec(std::type_identity<SaveState>) {
  static const json::RecordCodec<SaveState> codec("SaveState", {json::defaulted_field("recent", &SaveState::recent)});
  return codec;
}

Result<std::vector<RecentFolder>> read_recent_folders(json::Reader& reader) {
  return json::read<std::vector<RecentFolder>>(reader);
}

Result<SaveState> read_save_state(std::string_view text) { return json::from_text<SaveState>(text); }

std::string write_save_state(const SaveState& state) { return json::to_text_pretty(state); }

}  // namespace vantrell::favorite_save
