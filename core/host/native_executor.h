#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "core/base/error.h"

// Where clipboard and input work runs: the desktop UI hands its clipboard
// thread (and may hand an input thread) to the host; until it does, the work
// runs on the caller's thread.
namespace vantrell {

// One piece of clipboard or input work: runs once, success or an error text.
using NativeInputJob = std::move_only_function<Status()>;

class NativeExecutor {
 public:
  virtual ~NativeExecutor() = default;
  // Runs the job and returns its result once it has finished; a job it
  // cannot run gives the executor's own error.
  virtual Status run(NativeInputJob job) = 0;
};

// A slot for one executor. Its lock is held only while the reference is
// taken or replaced, never while a job runs.
struct NativeExecutorSlot {
  std::mutex mutex;
  std::shared_ptr<NativeExecutor> executor;
};

}  // namespace vantrell
