#include "platform/system_facts.h"

#include <sys/random.h>

#include <cerrno>

namespace vantrell::platform {

SystemFacts::SystemFacts(Options options)
    : environment_(std::move(options.environment)),
      known_folders_(std::move(options.known_folders)),
      ui_language_(options.ui_language),
      computer_name_(std::move(options.computer_name)),
      processor_count_(options.processor_count == 0 ? 1 : options.processor_count),
      ansi_code_page_(options.ansi_code_page),
      apps_use_dark_theme_(options.apps_use_dark_theme) {}

std::expected<std::string, HResult> SystemFacts::known_folder_path(KnownFolder folder) const {
  std::lock_guard lock(mutex_);
  if (auto failure = known_folder_failures_.find(folder); failure != known_folder_failures_.end()) {
    return std::unexpected(failure->second);
  }
  auto it = known_folders_.find(folder);
  if (it == known_folders_.end()) return std::unexpected(hresult_from_win32(kErrorFileNotFound));
  return it->second;
}

void SystemFacts::set_known_folder(KnownFolder folder, std::string windows_path) {
  std::lock_guard lock(mutex_);
  known_folder_failures_.erase(folder);
  known_folders_[folder] = std::move(windows_path);
}

void SystemFacts::fail_known_folder(KnownFolder folder, HResult failure) {
  std::lock_guard lock(mutex_);
  known_folder_failures_[folder] = failure;
}

std::uint16_t SystemFacts::ui_language() const {
  std::lock_guard lock(mutex_);
  return ui_language_;
}

void SystemFacts::set_ui_language(std::uint16_t langid) {
  std::lock_guard lock(mutex_);
  ui_language_ = langid;
}

Win32Result<std::string> SystemFacts::computer_name() {
  if (auto code = failures_.take(SystemOp::ComputerName)) return win32_fail(*code);
  std::lock_guard lock(mutex_);
  return computer_name_;
}

void SystemFacts::set_computer_name(std::string name) {
  std::lock_guard lock(mutex_);
  computer_name_ = std::move(name);
}

std::uint32_t SystemFacts::processor_count() const {
  std::lock_guard lock(mutex_);
  return processor_count_;
}

void SystemFacts::set_processor_count(std::uint32_t count) {
  std::lock_guard lock(mutex_);
  processor_count_ = count == 0 ? 1 : count;
}

std::uint32_t SystemFacts::ansi_code_page() const {
  std::lock_guard lock(mutex_);
  return ansi_code_page_;
}

void SystemFacts::set_ansi_code_page(std::uint32_t code_page) {
  std::lock_guard lock(mutex_);
  ansi_code_page_ = code_page;
}

bool SystemFacts::apps_use_dark_theme() const {
  std::lock_guard lock(mutex_);
  return apps_use_dark_theme_;
}

void SystemFacts::set_apps_use_dark_theme(bool dark) {
  std::lock_guard lock(mutex_);
  apps_use_dark_theme_ = dark;
}

Win32Status SystemFacts::random_bytes(std::span<std::byte> out) {
  if (auto code = failures_.take(SystemOp::RandomBytes)) return win32_fail(*code);
  while (!out.empty()) {
    ssize_t n = ::getrandom(out.data(), out.size(), 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(Win32Error::from_errno(errno, "getrandom"));
    }
    out = out.subspan(static_cast<std::size_t>(n));
  }
  return {};
}

}  // namespace vantrell::platform
