#include "app/failure_reports.h"

#include <execinfo.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <vector>

#include <fmt/format.h>

#include "app/interactive_launch.h"
#include "app/startup_diagnostics.h"
#include "core/base/clock.h"
#include "core/base/text.h"
#include "platform/dialogs.h"

namespace vantrell::app {

namespace {

constexpr std::string_view kCrLf = "\r\n";

std::atomic<bool> failure_dialog_shown{false};

std::mutex dialogs_mutex;
std::shared_ptr<platform::Dialogs> failure_dialogs;

struct HookState {
  std::optional<std::string> diagnostics_folder;
  FailureHook previous = nullptr;
  std::shared_ptr<StartupDiagnostics> writer;
};
HookState* hook_state = nullptr;  // set once, never freed

std::string replace_nul(std::string text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\0') {
      out += "\xEF\xBF\xBD";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

CutText cut_for_box(std::string_view text, std::size_t max_chars, std::size_t max_lines) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  CutText out;
  out.cut = lines.size() > max_lines;
  const std::size_t kept = std::min(lines.size(), max_lines);
  std::string joined;
  for (std::size_t i = 0; i < kept; ++i) {
    if (i > 0) joined += kCrLf;
    joined += lines[i];
  }
  std::string_view taken = text::take_scalars(joined, max_chars);
  if (taken.size() < joined.size()) out.cut = true;
  out.text = std::string(taken);
  return out;
}

std::string failure_box_text(std::string_view message, const std::optional<std::string>& backtrace,
                             const std::optional<std::string>& path, bool written) {
  std::string out = "错误：";
  out += kCrLf;
  CutText shown = cut_for_box(message, 900, 6);
  out += shown.text;
  out += kCrLf;
  if (shown.cut) {
    out += "（窗口显示错误摘要。）";
    out += kCrLf;
  }
  out += kCrLf;
  if (written) {
    if (path) out += fmt::format("诊断日志：{}{}", *path, kCrLf);
  } else {
    out += "诊断日志未能写入。";
    out += kCrLf;
    if (path) out += fmt::format("诊断位置：{}{}", *path, kCrLf);
  }
  out += "按 Ctrl+C 可复制本窗口内容，用于反馈错误。";
  out += kCrLf;
  if (backtrace) {
    out += kCrLf;
    out += "Korv 调用栈：";
    out += kCrLf;
    CutText stack = cut_for_box(*backtrace, 2000, 12);
    out += stack.text;
    if (stack.cut) {
      out += kCrLf;
      out += written ? "（窗口仅显示部分调用栈；完整内容见诊断日志。）" : "（窗口仅显示部分调用栈。）";
    }
  }
  return replace_nul(std::move(out));
}

bool claim_failure_dialog() {
  bool expected = false;
  return failure_dialog_shown.compare_exchange_strong(expected, true, std::memory_order_acq_rel);
}

void reset_failure_dialog_for_test() { failure_dialog_shown.store(false); }

void set_failure_dialogs(std::shared_ptr<platform::Dialogs> dialogs) {
  std::lock_guard lock(dialogs_mutex);
  failure_dialogs = std::move(dialogs);
}

void show_failure_box(std::string_view caption, std::string_view text) {
  std::shared_ptr<platform::Dialogs> dialogs;
  {
    std::lock_guard lock(dialogs_mutex);
    dialogs = failure_dialogs;
  }
  if (!dialogs) return;
  platform::MessageBoxRequest request;
  request.caption = std::string(caption);
  request.text = std::string(text);
  request.style = platform::kMbIconError | platform::kMbSetForeground;
  (void)dialogs->message_box(request);
}

std::string capture_backtrace() {
  void* frames[128];
  const int count = ::backtrace(frames, 128);
  std::string out;
  char** symbols = ::backtrace_symbols(frames, count);
  for (int i = 0; i < count; ++i) {
    out += fmt::format("{:>4}: ", i);
    if (symbols != nullptr) {
      out += symbols[i];
    } else {
      out += fmt::format("{}", frames[i]);
    }
    out += '\n';
  }
  std::free(static_cast<void*>(symbols));
  return out;
}

std::string failure_message(const FailureInfo& info) {
  std::string message = fmt::format("panicked at {}:{}:{}:", info.location.file_name(), info.location.line(),
                                    info.location.column());
  if (!info.message.empty()) {
    message += '\n';
    message += info.message;
  }
  return message;
}

void install_internal_failure_hook(std::optional<std::string> diagnostics_folder) {
  if (hook_state != nullptr) return;
  auto* state = new HookState();
  state->diagnostics_folder = std::move(diagnostics_folder);
  state->writer = diagnostics_writer();
  state->previous = set_failure_hook(&internal_failure_hook);
  if (state->previous == &internal_failure_hook) state->previous = nullptr;
  hook_state = state;
}

void internal_failure_hook(const FailureInfo& info) {
  const HookState* state = hook_state;
  const std::string message = failure_message(info);
  const std::string backtrace = capture_backtrace();
  bool written = false;
  std::optional<std::string> path;
  if (state != nullptr && state->writer) {
    StartupDiagnostics& writer = *state->writer;
    json::Object details;
    details.push_back("message", message);
    details.push_back("backtrace", backtrace);
    details.push_back("imageBase", image_base_value());
    const std::string line = format_record_line(writer.clock().now_utc(), writer.pid(), "panic",
                                                writer.current_phase_for_failure(), json::Value(std::move(details)));
    written = writer.write_failure_line(line);
    path = writer.path();
  } else if (state != nullptr) {
    path = state->diagnostics_folder;
  }
  if (state != nullptr && state->previous != nullptr) state->previous(info);
  if (state != nullptr && claim_failure_dialog()) {
    show_failure_box("Vantrell 内部错误", failure_box_text(message, backtrace, path, written));
  }
}

void report_run_error(std::string_view message, const std::optional<std::string>& diagnostics_folder) {
  bool written = false;
  std::optional<std::string> path = diagnostics_folder;
  if (auto writer = diagnostics_writer()) {
    json::Object details;
    details.push_back("message", message);
    details.push_back("exitCode", 1);
    details.push_back("imageBase", image_base_value());
    written = writer->append_record("run_error", json::Value(std::move(details)), true).has_value();
    path = writer->path();
  }
  if (is_interactive_launch() && claim_failure_dialog()) {
    show_failure_box("Vantrell 启动失败", failure_box_text(message, std::nullopt, path, written));
  }
}

}  // namespace vantrell::app
