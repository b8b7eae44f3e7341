#pragma once

#include <functional>
#include <string_view>

// The one rule between the host lock and the history store's lock: the store
// lock is never taken while the same thread holds the host lock. Builds with
// assertions keep a per-thread record of the host lock and check every store
// lock against it; release builds record and check nothing.
namespace vantrell::lock_order {

#ifdef NDEBUG
inline constexpr bool kChecked = false;
#else
inline constexpr bool kChecked = true;
#endif

// Called by the host lock's guard when it takes and releases the lock.
void note_host_lock_taken();
void note_host_lock_released();
// Whether the calling thread holds the host lock (always false unchecked).
bool host_lock_held_here();

// Called before the store lock is taken: reports a violation when this
// thread holds the host lock.
void check_store_lock();

// What a violation does: by default it is logged and the process aborts.
// Tests install a recorder. Passing an empty handler restores the default.
using ViolationHandler = std::function<void(std::string_view message)>;
void set_violation_handler(ViolationHandler handler);

}  // namespace vantrell::lock_order
