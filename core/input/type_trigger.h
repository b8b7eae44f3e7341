#pragma once

#include <cstdint>
#include <optional>

#include "core/base/clock.h"

// The typed trigger: V, V, V or V, V, Tab typed quickly into the program in
// front, each step within 2 seconds of the previous V.
namespace vantrell {

struct TypeTriggerDetector {
  int v_count = 0;  // Vs in the current run
  std::optional<SteadyTime> last_v;
};

// Feeds one key-down; true when it completes the trigger (the detector then
// starts afresh). A held modifier or any other key resets it.
bool type_trigger_step(TypeTriggerDetector& detector, std::uint32_t key, bool modifier, SteadyTime now);

}  // namespace vantrell
