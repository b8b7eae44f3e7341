#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "core/clipboard_formats/desktop_io.h"
#include "core/host/host.h"
#include "core/host/native_executor.h"

// The host's two executor slots and the jobs handed to them. The caller
// always waits for its job's result.
namespace vantrell {

// The desktop, clock and headless question of the host, for clipboard and
// input work. Valid while the host lives.
DesktopIo host_desktop_io(const Host& host);

// Fills the clipboard slot (the UI's clipboard write thread); a later fill
// replaces the earlier executor.
void install_clipboard_writer(const Host& host, std::shared_ptr<NativeExecutor> executor);
void install_input_executor(const Host& host, std::shared_ptr<NativeExecutor> executor);

// The job on the slot's executor, or on the calling thread when the slot is
// empty; the job's result either way.
Status run_clipboard_job(const Host& host, NativeInputJob job);
Status run_native_input_job(const Host& host, NativeInputJob job);

inline constexpr std::string_view kExecutorStoppedMessage = "The executor thread has stopped.";

// An executor with one thread of its own that runs jobs in order. Jobs
// handed to it after it stopped fail with "The executor thread has stopped.".
class JobThreadExecutor : public NativeExecutor {
 public:
  explicit JobThreadExecutor(std::string thread_name);
  ~JobThreadExecutor() override;
  JobThreadExecutor(const JobThreadExecutor&) = delete;
  JobThreadExecutor& operator=(const JobThreadExecutor&) = delete;

  Status run(NativeInputJob job) override;
  // Ends the thread after the jobs already queued.
  void stop();
  std::thread::id thread_id() const { return thread_id_; }

 private:
  struct Pending;
  void loop();

  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::shared_ptr<Pending>> queue_;
  bool stopping_ = false;
  std::thread thread_;
  std::thread::id thread_id_;
};

}  // namespace vantrell
