#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/failure_hook.h"

namespace vantrell::platform {
class Dialogs;
}

// The failure dialogs of an interactive start: an internal failure (the
// failure hook) and a run that ends with an error. At most one dialog per
// process, shared with the native fault handler.
namespace vantrell::app {

struct CutText {
  std::string text;
  bool cut = false;
  friend bool operator==(const CutText&, const CutText&) = default;
};

// The first `max_lines` lines joined by CR LF, then the first `max_chars`
// characters.
CutText cut_for_box(std::string_view text, std::size_t max_chars, std::size_t max_lines);

// The dialog text for a failure message (and backtrace), naming the
// diagnostics file or folder. NUL characters become U+FFFD.
std::string failure_box_text(std::string_view message, const std::optional<std::string>& backtrace,
                             const std::optional<std::string>& path, bool written);

// Claims the process's one failure dialog; false when it was taken already.
bool claim_failure_dialog();
// Tests only.
void reset_failure_dialog_for_test();

// Where the dialogs go (the desktop's message boxes); nothing is shown
// without it.
void set_failure_dialogs(std::shared_ptr<platform::Dialogs> dialogs);
void show_failure_box(std::string_view caption, std::string_view text);

// The failing thread's stack as text, one frame a line.
std::string capture_backtrace();

// Installs the internal-failure hook, keeping the previous one.
// `diagnostics_folder` is shown when there is no writer.
void install_internal_failure_hook(std::optional<std::string> diagnostics_folder);
void internal_failure_hook(const FailureInfo& info);
// "panicked at file:line:column:" and, when there is one, a line feed and
// the text.
std::string failure_message(const FailureInfo& info);

// Records "run_error" and, in an interactive launch, shows the start-up
// failure dialog.
void report_run_error(std::string_view message, const std::optional<std::string>& diagnostics_folder);

}  // namespace vantrell::app
