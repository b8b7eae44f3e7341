#include "core/verbs/repeated_v_gesture.h"

#include <chrono>

namespace vantrell {

bool feed_repeated_v_gesture(RepeatedVGesture& gesture, std::uint32_t virtual_key, bool reset, SteadyTime now) {
  if (reset) {
    gesture = {};
    return false;
  }
  if (!gesture.last_press) {
    if (virtual_key == kVirtualKeyV) {
      gesture = {now, 1};
    } else {
      gesture = {};
    }
    return false;
  }
  // A clock that went backwards counts as in time.
  const bool in_time = now - *gesture.last_press <= std::chrono::seconds(2);
  if (virtual_key == kVirtualKeyTab) {
    const bool complete = in_time && gesture.count == 2;
    gesture = {};
    return complete;
  }
  if (virtual_key == kVirtualKeyV) {
    gesture.last_press = now;
    if (in_time && gesture.count == 1) {
      gesture.count = 2;
      return false;
    }
    if (in_time && gesture.count == 2) {
      gesture = {};
      return true;
    }
    gesture.count = 1;
    return false;
  }
  gesture = {};
  return false;
}

}  // namespace vantrell
