#pragma once

#include <cstdint>
#include <optional>

#include "core/base/clock.h"

// The V key pressed twice, then Tab or a third V, each press at most two
// seconds after the one before. The keyboard hook keeps one in the host
// state and feeds it every key press under the host lock.
namespace vantrell {

inline constexpr std::uint32_t kVirtualKeyV = 0x56;
inline constexpr std::uint32_t kVirtualKeyTab = 0x09;

struct RepeatedVGesture {
  std::optional<SteadyTime> last_press;
  int count = 0;

  friend bool operator==(const RepeatedVGesture&, const RepeatedVGesture&) = default;
};

// Whether this press completes the gesture. A reset press, an unrelated key,
// a completed gesture and a late Tab clear the state; a late V counts as
// the first again.
bool feed_repeated_v_gesture(RepeatedVGesture& gesture, std::uint32_t virtual_key, bool reset, SteadyTime now);

}  // namespace vantrell
