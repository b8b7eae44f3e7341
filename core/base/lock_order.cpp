#include "core/base/lock_order.h"

#include <cstdlib>
#include <mutex>
#include <utility>

#include "core/base/log.h"

namespace vantrell::lock_order {
namespace {

thread_local int host_lock_depth = 0;

std::mutex& handler_mutex() {
  static std::mutex mutex;
  return mutex;
}

ViolationHandler& handler() {
  static ViolationHandler value;
  return value;
}

}  // namespace

void note_host_lock_taken() {
  if constexpr (kChecked) ++host_lock_depth;
}

void note_host_lock_released() {
  if constexpr (kChecked) {
    if (host_lock_depth > 0) --host_lock_depth;
  }
}

bool host_lock_held_here() { return kChecked && host_lock_depth > 0; }

void check_store_lock() {
  if constexpr (!kChecked) return;
  if (host_lock_depth == 0) return;
  constexpr std::string_view kMessage = "Store lock taken while this thread holds the host lock";
  ViolationHandler current;
  {
    std::lock_guard lock(handler_mutex());
    current = handler();
  }
  if (current) {
    current(kMessage);
    return;
  }
  log::target("vantrell_core::host").error("{}", kMessage);
  std::abort();
}

void set_violation_handler(ViolationHandler next) {
  std::lock_guard lock(handler_mutex());
  handler() = std::move(next);
}

}  // namespace vantrell::lock_order
