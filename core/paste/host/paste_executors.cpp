#include "core/paste/host/paste_executors.h"

#include <optional>
#include <utility>

#include "core/base/named_thread.h"
#include "core/host/runtime_modes.h"
#include "platform/system_facts.h"

namespace vantrell {

namespace {

void install(NativeExecutorSlot& slot, std::shared_ptr<NativeExecutor> executor) {
  std::lock_guard lock(slot.mutex);
  slot.executor = std::move(executor);
}

Status run_on(NativeExecutorSlot& slot, NativeInputJob job) {
  std::shared_ptr<NativeExecutor> executor;
  {
    std::lock_guard lock(slot.mutex);
    executor = slot.executor;
  }
  if (executor) return executor->run(std::move(job));
  return job();
}

}  // namespace

DesktopIo host_desktop_io(const Host& host) {
  const HostShared* shared = host.shared.get();
  return DesktopIo{*shared->desktop, shared->clock,
                   [shared] { return is_headless_mode(shared->desktop->system->environment()); }};
}

void install_clipboard_writer(const Host& host, std::shared_ptr<NativeExecutor> executor) {
  install(*host.hooks.clipboard_write_hook, std::move(executor));
}

void install_input_executor(const Host& host, std::shared_ptr<NativeExecutor> executor) {
  install(*host.hooks.input_job_hook, std::move(executor));
}

Status run_clipboard_job(const Host& host, NativeInputJob job) {
  return run_on(*host.hooks.clipboard_write_hook, std::move(job));
}

Status run_native_input_job(const Host& host, NativeInputJob job) {
  return run_on(*host.hooks.input_job_hook, std::move(job));
}

struct JobThreadExecutor::Pending {
  NativeInputJob job;
  std::optional<Status> result;
};

JobThreadExecutor::JobThreadExecutor(std::string thread_name) {
  thread_ = spawn_named_thread(std::move(thread_name), [this] { loop(); });
  thread_id_ = thread_.get_id();
}

JobThreadExecutor::~JobThreadExecutor() { stop(); }

void JobThreadExecutor::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  cv_.notify_all();
  if (thread_.joinable() && std::this_thread::get_id() != thread_id_) thread_.join();
}

Status JobThreadExecutor::run(NativeInputJob job) {
  auto pending = std::make_shared<Pending>();
  pending->job = std::move(job);
  std::unique_lock lock(mutex_);
  if (stopping_) return fail(Error::other(std::string(kExecutorStoppedMessage)));
  queue_.push_back(pending);
  cv_.notify_all();
  cv_.wait(lock, [&] { return pending->result.has_value(); });
  return std::move(*pending->result);
}

void JobThreadExecutor::loop() {
  std::unique_lock lock(mutex_);
  while (true) {
    cv_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;
    std::shared_ptr<Pending> pending = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    Status result = pending->job();
    pending->job = nullptr;
    lock.lock();
    pending->result = std::move(result);
    cv_.notify_all();
  }
}

}  // namespace vantrell
