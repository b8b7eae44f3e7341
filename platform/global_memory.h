#pragma once

#include <cstddef>
#include <cstdint>

// Movable global memory blocks: the currency of clipboard data, dropped file
// lists and OLE data transfers. A block is allocated by a program, filled
// under a lock, and either handed to the clipboard (which then owns it) or
// freed by the program. Each handle is freed exactly once.
namespace vantrell::platform {

using GlobalHandle = std::uint64_t;

// Allocation flags: a movable block (0x0002) whose bytes start zeroed (0x0040).
inline constexpr std::uint32_t kGmemMoveable = 0x0002;
inline constexpr std::uint32_t kGmemZeroInit = 0x0040;

class GlobalMemory {
 public:
  virtual ~GlobalMemory() = default;

  // A new block of `size` bytes, or 0 when the allocation fails (the last
  // error says why).
  virtual GlobalHandle global_alloc(std::uint32_t flags, std::size_t size) = 0;
  // The block's bytes, valid until the matching unlock; null when the handle
  // is not a live block.
  virtual std::byte* global_lock(GlobalHandle handle) = 0;
  // False when the block is still locked afterwards or the handle is not live
  // (the last error is then 0 or the failure's code).
  virtual bool global_unlock(GlobalHandle handle) = 0;
  // The block's size in bytes; 0 for a handle that is not live.
  virtual std::size_t global_size(GlobalHandle handle) = 0;
  // 0 on success; the handle itself when it could not be freed (not live,
  // already freed, or owned by the clipboard).
  virtual GlobalHandle global_free(GlobalHandle handle) = 0;
};

}  // namespace vantrell::platform
