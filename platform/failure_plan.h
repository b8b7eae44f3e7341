#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

namespace vantrell::platform {

// Failures a test asks a service to report on its next calls of one
// operation: `fail_next(op, code)` makes the next call of `op` fail with
// `code` instead of doing its work. Thread-safe.
template <class Op, class Code = std::uint32_t>
class FailurePlan {
 public:
  void fail_next(Op op, Code code, int times = 1) {
    std::lock_guard lock(mutex_);
    for (int i = 0; i < times; ++i) planned_.emplace_back(op, code);
  }

  // The planned failure for this call of `op`, consumed; nothing when none.
  std::optional<Code> take(Op op) {
    std::lock_guard lock(mutex_);
    for (auto it = planned_.begin(); it != planned_.end(); ++it) {
      if (it->first == op) {
        Code code = it->second;
        planned_.erase(it);
        return code;
      }
    }
    return std::nullopt;
  }

  void clear() {
    std::lock_guard lock(mutex_);
    planned_.clear();
  }

 private:
  std::mutex mutex_;
  std::deque<std::pair<Op, Code>> planned_;
};

}  // namespace vantrell::platform
