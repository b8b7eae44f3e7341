#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/failure_plan.h"
#include "platform/fs.h"
#include "platform/shell.h"

namespace vantrell::platform::sim {

// The simulated Shell: records every request and answers with results a
// test sets. Nothing is started. Deleting to the recycle bin moves the file
// into the bin folder of the attached file system.
class SimShell final : public Shell {
 public:
  enum class Api { ShellExecute, DesktopDispatch, FileOperation };
  struct Call {
    Api api = Api::ShellExecute;
    ShellExecuteRequest request;
    FileOperationRequest file_operation;  // Api::FileOperation
  };

  ShellExecuteResult shell_execute(const ShellExecuteRequest& request) override;
  DesktopShellWindow shell_window() override;
  std::expected<std::uint32_t, HResult> find_desktop_automation_window() override;
  HResult desktop_automation_step(DesktopAutomationStep step) override;
  HResult shell_dispatch_execute(const ShellExecuteRequest& request) override;
  std::int32_t file_operation(const FileOperationRequest& request) override;
  HResult co_initialize_apartment() override;
  void co_uninitialize() override;

  // --- test hooks ---
  // The result of every later shell_execute (default: success, 42).
  void set_shell_result(ShellExecuteResult result);
  // The result of the next shell_execute only, before the standing one.
  void push_shell_result(ShellExecuteResult result);
  // The desktop Shell's window (none by default).
  void set_shell_window(DesktopShellWindow window);
  // The window the next shell_window() call reports, once, before the
  // standing one (a Shell that restarts during a lookup).
  void push_shell_window(DesktopShellWindow window);
  // What FindWindowSW reports (by default the Shell window's low 32 bits).
  void set_automation_window(std::expected<std::uint32_t, HResult> answer);
  // Failures of the walk's steps and of the final ShellExecute.
  FailurePlan<DesktopAutomationStep, HResult>& step_failures() { return step_failures_; }
  void set_dispatch_result(HResult result);

  // The file system whose files recycling moves, and the Windows path of the
  // simulated recycle bin (created on first use).
  void attach_file_system(std::shared_ptr<FileSystem> fs, std::string recycle_folder);
  std::string recycle_folder() const;
  // The result of the next file_operation only (no file moves).
  void fail_next_file_operation(std::int32_t result);
  // What the next co_initialize_apartment answers (S_OK by default).
  void fail_next_co_initialize(HResult result);
  // Initialisations not yet balanced by co_uninitialize.
  int com_depth() const;

  std::vector<Call> calls() const;
  void clear_calls();

 private:
  mutable std::mutex mutex_;
  ShellExecuteResult standing_result_;
  std::deque<ShellExecuteResult> next_results_;
  DesktopShellWindow window_;
  std::deque<DesktopShellWindow> next_windows_;
  std::optional<std::expected<std::uint32_t, HResult>> automation_window_;
  HResult dispatch_result_ = kSOk;
  FailurePlan<DesktopAutomationStep, HResult> step_failures_;
  std::vector<Call> calls_;
  std::shared_ptr<FileSystem> fs_;
  std::string recycle_folder_;
  std::deque<std::int32_t> file_operation_failures_;
  std::deque<HResult> co_initialize_failures_;
  int com_depth_ = 0;
  std::uint64_t recycled_ = 0;
};

}  // namespace vantrell::platform::sim
