#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

namespace vantrell::platform {

// Failures a test asks a service to report on coming calls of one operation:
// `fail_next(op, code)` makes the next call of `op` fail with `code` instead
// of doing its work; `fail_nth(op, n, code)` lets n - 1 calls of `op` do their
// work first and fails the n-th. Plans for one operation are used in the
// order they were made: after `fail_next(op, a)` and `fail_nth(op, 2, b)` the
// first call fails with `a`, the second succeeds and the third fails with `b`.
// Thread-safe.
template <class Op, class Code = std::uint32_t>
class FailurePlan {
 public:
  void fail_next(Op op, Code code, int times = 1) {
    std::lock_guard lock(mutex_);
    for (int i = 0; i < times; ++i) planned_.push_back(Planned{op, code, 0});
  }

  // `n` counts from 1; values below 1 count as 1.
  void fail_nth(Op op, int n, Code code) {
    std::lock_guard lock(mutex_);
    planned_.push_back(Planned{op, code, n > 1 ? n - 1 : 0});
  }

  // The planned failure for this call of `op`, consumed; nothing when the
  // call is to do its work.
  std::optional<Code> take(Op op) {
    std::lock_guard lock(mutex_);
    for (auto it = planned_.begin(); it != planned_.end(); ++it) {
      if (it->op != op) continue;
      if (it->calls_to_pass > 0) {
        --it->calls_to_pass;
        return std::nullopt;
      }
      Code code = it->code;
      planned_.erase(it);
      return code;
    }
    return std::nullopt;
  }

  void clear() {
    std::lock_guard lock(mutex_);
    planned_.clear();
  }

 private:
  struct Planned {
    Op op;
    Code code;
    int calls_to_pass = 0;  // calls of `op` that still do their work first
  };

  std::mutex mutex_;
  std::deque<Planned> planned_;
};

}  // namespace vantrell::platform
