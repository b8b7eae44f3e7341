#include "platform/sim/sim_shell.h"

#include "platform/fs.h"

namespace vantrell::platform::sim {

ShellExecuteResult SimShell::shell_execute(const ShellExecuteRequest& request) {
  std::lock_guard lock(mutex_);
  calls_.push_back({Api::ShellExecute, request, {}});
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
  calls_.push_back({Api::DesktopDispatch, request, {}});
  return dispatch_result_;
}

std::int32_t SimShell::file_operation(const FileOperationRequest& request) {
  std::lock_guard lock(mutex_);
  Call call;
  call.api = Api::FileOperation;
  call.file_operation = request;
  calls_.push_back(std::move(call));
  if (!file_operation_failures_.empty()) {
    const std::int32_t result = file_operation_failures_.front();
    file_operation_failures_.pop_front();
    return result;
  }
  // Only deleting with undo (to the bin) is modelled; a missing file
  // answers as the Shell does (0x7C, "not found" in its own codes).
  if (request.operation != kFoDelete || (request.flags & kFofAllowUndo) == 0 || !fs_) return 0x78;
  if (auto made = fs_->create_directory_all(recycle_folder_); !made) return 0x78;
  for (const std::string& source : request.sources) {
    const std::size_t cut = source.find_last_of("\\/");
    const std::string name = cut == std::string::npos ? source : source.substr(cut + 1);
    const std::string target = recycle_folder_ + "\\" + std::to_string(++recycled_) + "_" + name;
    if (auto moved = fs_->move(source, target, 0); !moved) return moved.error().code == kErrorFileNotFound ? 0x7C : 0x78;
  }
  return 0;
}

HResult SimShell::co_initialize_apartment() {
  std::lock_guard lock(mutex_);
  if (!co_initialize_failures_.empty()) {
    const HResult result = co_initialize_failures_.front();
    co_initialize_failures_.pop_front();
    if (!hresult_succeeded(result)) return result;
  }
  ++com_depth_;
  return kSOk;
}

void SimShell::co_uninitialize() {
  std::lock_guard lock(mutex_);
  if (com_depth_ > 0) --com_depth_;
}

void SimShell::attach_file_system(std::shared_ptr<FileSystem> fs, std::string recycle_folder) {
  std::lock_guard lock(mutex_);
  fs_ = std::move(fs);
  recycle_folder_ = std::move(recycle_folder);
}

std::string SimShell::recycle_folder() const {
  std::lock_guard lock(mutex_);
  return recycle_folder_;
}

void SimShell::fail_next_file_operation(std::int32_t result) {
  std::lock_guard lock(mutex_);
  file_operation_failures_.push_back(result);
}

void SimShell::fail_next_co_initialize(HResult result) {
  std::lock_guard lock(mutex_);
  co_initialize_failures_.push_back(result);
}

int SimShell::com_depth() const {
  std::lock_guard lock(mutex_);
  return com_depth_;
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
