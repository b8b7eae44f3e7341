#include "core/surfaces/host/session_scoped_host.h"

#include <string>
#include <utility>

#include "core/surfaces/host/menu_session_checks.h"

namespace vantrell {

namespace {

// Runs the job only while the check holds, wherever and whenever it runs.
class GuardedJobs : public NativeExecutor {
 public:
  GuardedJobs(SurfaceRequestCheck guard, std::shared_ptr<NativeExecutor> inner)
      : guard_(std::move(guard)), inner_(std::move(inner)) {}

  Status run(NativeInputJob job) override {
    VANTRELL_TRY(guard_());
    NativeInputJob wrapped = [guard = guard_, job = std::move(job)]() mutable -> Status {
      VANTRELL_TRY(guard());
      return job();
    };
    if (inner_) return inner_->run(std::move(wrapped));
    return wrapped();
  }

 private:
  SurfaceRequestCheck guard_;
  std::shared_ptr<NativeExecutor> inner_;
};

class GuardedShellOpen : public ShellOpenHook {
 public:
  GuardedShellOpen(SurfaceRequestCheck guard, std::shared_ptr<ShellOpenHook> inner,
                   std::function<TextResult(std::string_view)> default_open)
      : guard_(std::move(guard)), inner_(std::move(inner)), default_open_(std::move(default_open)) {}

  TextResult open(std::string_view target) override {
    if (auto checked = guard_(); !checked) return std::unexpected(std::move(checked).error().message);
    if (inner_) return inner_->open(target);
    if (!default_open_) return std::unexpected(std::string("NOT_SUPPORTED: no shell to open external targets"));
    return default_open_(target);
  }

 private:
  SurfaceRequestCheck guard_;
  std::shared_ptr<ShellOpenHook> inner_;
  std::function<TextResult(std::string_view)> default_open_;
};

template <class T>
auto current_hook(std::mutex& mutex, const T& hook) {
  std::lock_guard lock(mutex);
  return hook;
}

}  // namespace

std::shared_ptr<NativeExecutor> guard_clipboard_write(SurfaceRequestCheck guard,
                                                      std::shared_ptr<NativeExecutor> inner) {
  return std::make_shared<GuardedJobs>(std::move(guard), std::move(inner));
}

std::shared_ptr<NativeExecutor> guard_input_job(SurfaceRequestCheck guard, std::shared_ptr<NativeExecutor> inner) {
  return std::make_shared<GuardedJobs>(std::move(guard), std::move(inner));
}

std::shared_ptr<ShellOpenHook> guard_shell_open(SurfaceRequestCheck guard, std::shared_ptr<ShellOpenHook> inner,
                                                std::function<TextResult(std::string_view)> default_open) {
  return std::make_shared<GuardedShellOpen>(std::move(guard), std::move(inner), std::move(default_open));
}

Host session_scoped_host(const Host& host, const SurfaceSessionTicket& ticket) {
  Host scoped = clone_host_handle(host);
  const SurfaceRequestCheck guard = menu_session_guard(host, ticket, MenuGuardCheck::Live);
  const SideEffectHooks& source = host.hooks;
  SideEffectHooks cells;
  cells.clipboard_write_hook->executor = guard_clipboard_write(
      guard, current_hook(source.clipboard_write_hook->mutex, source.clipboard_write_hook->executor));
  cells.input_job_hook->executor =
      guard_input_job(guard, current_hook(source.input_job_hook->mutex, source.input_job_hook->executor));
  cells.shell_open_hook->hook = guard_shell_open(
      guard, current_hook(source.shell_open_hook->mutex, source.shell_open_hook->hook), host.shared->services.shell_open);
  scoped.hooks = std::move(cells);
  return scoped;
}

}  // namespace vantrell
