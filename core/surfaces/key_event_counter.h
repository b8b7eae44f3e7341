#pragma once

#include <atomic>
#include <cstdint>

namespace vantrell {

// Counts the key events the low-level keyboard hook saw, for the whole
// process; read without any lock.
std::atomic<std::uint64_t>& key_event_counter();

}  // namespace vantrell
