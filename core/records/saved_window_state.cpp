#include "core/records/saved_window_state.h"

namespace vantrell {

const json::RecordCodec<SavedWindowState>& json_record_codec(std::type_identity<SavedWindowState>) {
  using S = SavedWindowState;
  using json::defaulted_field;
  using json::required_field;
  static const json::RecordCodec<S> codec("SavedWindowState", {
      required_field("Name", &S::name),
      required_field("Left", &S::left),
      required_field("Top", &S::top),
      required_field("Width", &S::width),
      required_field("Height", &S::height),
      required_field("LastUpdateTime", &S::last_update_time),
      defaulted_field("MonitorLeft", &S::monitor_left),
      defaulted_field("MonitorTop", &S::monitor_top),
      defaulted_field("MonitorWidth", &S::monitor_width),
      defaulted_field("MonitorHeight", &S::monitor_height),
      defaulted_field("Properties", &S::properties),
      defaulted_field("PhysicalPosition", &S::physical_position).omitted_when_absent(),
      defaulted_field("NormalSize", &S::normal_size).omitted_when_absent(),
  });
  return codec;
}

Result<SavedWindowState> saved_window_state_from_json(std::string_view text) {
  return json::from_text<SavedWindowState>(text);
}

json::Value saved_window_state_to_value(const SavedWindowState& state) { return json::to_value(state); }

}  // namespace vantrell
