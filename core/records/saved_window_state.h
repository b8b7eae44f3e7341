#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "core/base/error.h"
#include "core/json/json_record.h"
#include "core/records/local_date_time.h"

namespace vantrell {

// Where a host window stood and how large it was, kept per window key in a
// file of its own (PascalCase keys). Geometry is in logical pixels.
// Required on reading: `Name`, `Left`, `Top`, `Width`, `Height`,
// `LastUpdateTime`; the flags default to false, `Properties` to empty and the
// two pairs to none (null is none as well).
struct SavedWindowState {
  std::string name;  // the window key, also the file name
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
  // When the record was built, in the local time it was built in. Read back
  // with the offset the file gives.
  LocalDateTime last_update_time;
  bool monitor_left = false;  // restoring applies the saved position
  bool monitor_top = false;
  bool monitor_width = false;  // restoring applies the saved size
  bool monitor_height = false;
  std::map<std::string, std::string> properties;  // such as "IsPinned": "true"
  // Top-left corner in physical screen pixels, when known.
  std::optional<std::pair<std::int32_t, std::int32_t>> physical_position;
  // The last size in the normal state.
  std::optional<std::pair<double, double>> normal_size;

  friend bool operator==(const SavedWindowState&, const SavedWindowState&) = default;
};

// One whole file: an object, or the array of the values in order (at least
// the six required ones). A byte-order mark or anything but white space
// after the value fails.
Result<SavedWindowState> saved_window_state_from_json(std::string_view text);
// The two pairs are left out when absent; a size that is not finite is
// written as null.
json::Value saved_window_state_to_value(const SavedWindowState& state);

const json::RecordCodec<SavedWindowState>& json_record_codec(std::type_identity<SavedWindowState>);

}  // namespace vantrell
