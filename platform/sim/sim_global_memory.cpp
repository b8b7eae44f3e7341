// Global memory blocks of the simulated session, with the accounting tests
// use to prove that nothing leaks and nothing is freed twice.

#include "platform/last_error.h"
#include "platform/sim/sim_session.h"

namespace vantrell::platform::sim {

namespace {
// Larger requests fail as if memory ran out.
constexpr std::size_t kLargestBlock = std::size_t{1} << 30;
}  // namespace

GlobalHandle SimSession::alloc_block_locked(std::vector<std::byte> bytes, bool clipboard_owned) {
  const GlobalHandle h = next_handle_;
  next_handle_ += 2;
  memory_[h] = MemoryBlock{std::move(bytes), 0, clipboard_owned};
  ++memory_stats_.allocated;
  return h;
}

GlobalHandle SimSession::global_alloc(std::uint32_t /*flags*/, std::size_t size) {
  if (take_failure(SimOp::GlobalAlloc)) return 0;
  if (size > kLargestBlock) {
    set_last_error(kErrorNotEnoughMemory);
    return 0;
  }
  Lock lk(mu_);
  // Every block starts zeroed, whether or not the zero-init flag was given.
  return alloc_block_locked(std::vector<std::byte>(size), false);
}

std::byte* SimSession::global_lock(GlobalHandle handle) {
  if (take_failure(SimOp::GlobalLock)) return nullptr;
  Lock lk(mu_);
  auto it = memory_.find(handle);
  if (it == memory_.end()) {
    set_last_error(kErrorInvalidHandle);
    return nullptr;
  }
  if (it->second.bytes.empty()) {
    // A zero-sized movable block has no memory to lock.
    set_last_error(kErrorNotEnoughMemory);
    return nullptr;
  }
  ++it->second.lock_count;
  return it->second.bytes.data();
}

bool SimSession::global_unlock(GlobalHandle handle) {
  Lock lk(mu_);
  auto it = memory_.find(handle);
  if (it == memory_.end()) {
    set_last_error(kErrorInvalidHandle);
    return false;
  }
  if (it->second.lock_count > 0) --it->second.lock_count;
  if (it->second.lock_count == 0) {
    set_last_error(kErrorSuccess);
    return false;
  }
  return true;
}

std::size_t SimSession::global_size(GlobalHandle handle) {
  Lock lk(mu_);
  auto it = memory_.find(handle);
  if (it == memory_.end()) {
    set_last_error(kErrorInvalidHandle);
    return 0;
  }
  return it->second.bytes.size();
}

GlobalHandle SimSession::global_free(GlobalHandle handle) {
  Lock lk(mu_);
  auto it = memory_.find(handle);
  if (it == memory_.end() || it->second.owned_by_clipboard) {
    ++memory_stats_.bad_frees;
    set_last_error(it == memory_.end() ? kErrorInvalidHandle : kErrorAccessDenied);
    return handle;
  }
  memory_.erase(it);
  ++memory_stats_.freed;
  return 0;
}

MemoryStats SimSession::memory_stats() {
  Lock lk(mu_);
  return memory_stats_;
}

std::size_t SimSession::live_memory_blocks() {
  Lock lk(mu_);
  return memory_.size();
}

}  // namespace vantrell::platform::sim
