#include "core/input/type_trigger.h"

namespace vantrell {
namespace {

constexpr std::uint32_t kKeyV = 'V';
constexpr std::uint32_t kKeyTab = 0x09;
constexpr auto kStepLimit = std::chrono::milliseconds(2000);

bool within_limit(const TypeTriggerDetector& detector, SteadyTime now) {
  return detector.last_v && now - *detector.last_v <= kStepLimit;
}

}  // namespace

bool type_trigger_step(TypeTriggerDetector& detector, std::uint32_t key, bool modifier, SteadyTime now) {
  if (modifier || (key != kKeyV && key != kKeyTab)) {
    detector = {};
    return false;
  }
  if (key == kKeyTab) {
    const bool fired = detector.v_count == 2 && within_limit(detector, now);
    detector = {};
    return fired;
  }
  if (detector.v_count > 0 && !within_limit(detector, now)) detector = {};
  ++detector.v_count;
  detector.last_v = now;
  if (detector.v_count < 3) return false;
  detector = {};
  return true;
}

}  // namespace vantrell
