#include "platform/sim/sim_shell.h"

namespace vantrell::platform::sim {

ShellExecuteResult SimShell::shell_execute(const ShellExecuteRequest& request) {
  std::lock_guard lock(mutex_);
  calls_.push_back({Api::ShellExecute, request});
  if (!next_results_.empty()) {
    auto result = next_results_.front();
    next_results_.pop_front();
    return result;
  }
  return standing_result_;
}

DesktopShellWindow SimShell::shell_window() {
  std::lock_guard lock(mutex_);
  if (!next_windows_.empty()) {
    auto window = next_windows_.front();
    next_windows_.pop_front();
    return window;
  }
  return window_;
}

std::expected<std::uint32_t, HResult> SimShell::find_desktop_automation_window() {
  std::lock_guard lock(mutex_);
  if (automation_window_) return *automation_window_;
  return static_cast<std::uint32_t>(window_.hwnd & 0xFFFFFFFFu);
}

HResult SimShell::desktop_automation_step(DesktopAutomationStep step) {
  if (auto failure = step_failures_.take(step)) return *failure;
  return kSOk;
}

HResult SimShell::shell_dispatch_execute(const ShellExecuteRequest& request) {
  std::lock_guard lock(mutex_);
  calls_.push_back({Api::DesktopDispatch, request});
  return dispatch_result_;
}

void SimShell::set_shell_result(ShellExecuteResult result) {
  std::lock_guard lock(mutex_);
  standing_result_ = result;
}

void SimShell::push_shell_result(ShellExecuteResult result) {
  std::lock_guard lock(mutex_);
  next_results_.push_back(result);
}

void SimShell::set_shell_window(DesktopShellWindow window) {
  std::lock_guard lock(mutex_);
  window_ = window;
}

void SimShell::push_shell_window(DesktopShellWindow window) {
  std::lock_guard lock(mutex_);
  next_windows_.push_back(window);
}

void SimShell::set_automation_window(std::expected<std::uint32_t, HResult> answer) {
  std::lock_guard lock(mutex_);
  automation_window_ = answer;
}

void SimShell::set_dispatch_result(HResult result) {
  std::lock_guard lock(mutex_);
  dispatch_result_ = result;
}

std::vector<SimShell::Call> SimShell::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

void SimShell::clear_calls() {
  std::lock_guard lock(mutex_);
  calls_.clear();
}

}  // namespace vantrell::platform::sim
