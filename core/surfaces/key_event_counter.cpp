#include "core/surfaces/key_event_counter.h"

namespace vantrell {

std::atomic<std::uint64_t>& key_event_counter() {
  static std::atomic<std::uint64_t> counter{0};
  return counter;
}

}  // namespace vantrell
