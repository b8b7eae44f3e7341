#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include <string>
#include <string_view>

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

// A replacement for the shell when a path or URL is opened.
class ShellOpenHook {
 public:
  virtual ~ShellOpenHook() = default;
  virtual std::expected<void, std::string> open(std::string_view target) = 0;
};

struct ShellOpenSlot {
  std::mutex mutex;
  std::shared_ptr<ShellOpenHook> hook;
};

// The side-effect hook cells of one host handle: clipboard writes, input
// jobs and shell opens pass through whatever they hold, or run in place
// when empty. Copies of a handle share the cells; a copy made for one
// request may carry cells of its own.
struct SideEffectHooks {
  std::shared_ptr<NativeExecutorSlot> clipboard_write_hook = std::make_shared<NativeExecutorSlot>();
  std::shared_ptr<NativeExecutorSlot> input_job_hook = std::make_shared<NativeExecutorSlot>();
  std::shared_ptr<ShellOpenSlot> shell_open_hook = std::make_shared<ShellOpenSlot>();
};

}  // namespace vantrell
