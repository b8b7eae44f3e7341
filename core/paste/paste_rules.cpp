#include "core/paste/paste_rules.h"

#include <array>
#include <chrono>

#include "core/base/text.h"
#include "core/clipboard_formats/capture_exclusion.h"
#include "core/clipboard_formats/process_name.h"
#include "core/paste/paste_keys.h"
#include "core/paste/type_text.h"
#include "platform/window_system.h"

namespace vantrell {

namespace {

constexpr std::uint32_t kDefaultPasteDelayMs = 50;
constexpr std::uint32_t kWeChatMinimumDelayMs = 100;

bool equals_any_ci(std::string_view value, std::initializer_list<std::string_view> names) {
  for (std::string_view name : names) {
    if (text::equals_ascii_ci(value, name)) return true;
  }
  return false;
}

// The given target, else the window in front when it can take input.
Result<PasteTarget> resolve_target(const DesktopIo& io, const std::optional<PasteTarget>& target) {
  if (target) return *target;
  return verify_paste_target(io, io.desktop.windows->foreground_window());
}

std::string crlf_to_lf(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

}  // namespace

std::uint32_t paste_delay_for_process(std::int32_t configured_ms, std::string_view process) {
  std::uint32_t delay = configured_ms < 0 ? kDefaultPasteDelayMs : static_cast<std::uint32_t>(configured_ms);
  if (text::equals_ascii_ci(process_name_key(process), "wechat") && delay <= kWeChatMinimumDelayMs) {
    delay = kWeChatMinimumDelayMs;
  }
  return delay;
}

bool uses_shift_insert(std::string_view process, std::string_view window_class, std::string_view configured_list) {
  const std::string base = process_name_key(process);
  if (base.empty()) return false;
  for (const std::string& item : parse_name_list(configured_list)) {
    if (text::equals_ascii_ci(base, process_name_key(item))) return true;
  }
  if (text::equals_ascii_ci(base, "cmd")) return true;
  return text::equals_ascii_ci(window_class, "ConsoleWindowClass") &&
         !equals_any_ci(base, {"wt", "pwsh", "powershell", "windowsterminal"});
}

Status send_enter_key(const DesktopIo& io, std::uint32_t delay_ms, std::optional<PasteTarget> target) {
  if (io.headless()) return {};
  auto resolved = resolve_target(io, target);
  if (!resolved) return fail(std::move(resolved.error()));
  if (auto focus = verify_paste_target_focus(io, resolved->window, resolved->process_id); !focus) {
    return fail(std::move(focus.error()));
  }
  if (delay_ms != 0) io.clock.sleep_for(std::chrono::milliseconds(delay_ms));
  if (auto focus = verify_paste_target_focus(io, resolved->window, resolved->process_id); !focus) {
    return fail(std::move(focus.error()));
  }
  if (io.headless()) return {};
  const std::array keys = {tagged_key(platform::kVkReturn, 0),
                           tagged_key(platform::kVkReturn, platform::kKeyEventKeyUp)};
  return send_input_checked(*io.desktop.input, keys);
}

Status type_text_into_target(const DesktopIo& io, std::string_view text, std::int32_t delay_ms,
                             std::optional<PasteTarget> target) {
  if (io.headless()) return {};
  auto resolved = resolve_target(io, target);
  if (!resolved) return fail(std::move(resolved.error()));
  const std::string typed = crlf_to_lf(text);
  std::size_t pos = 0;
  while (pos < typed.size()) {
    const std::size_t start = pos;
    const char32_t ch = text::decode_utf8_at(typed, pos).value_or(U'\uFFFD');
    if (pos == start) ++pos;  // an invalid byte types as the replacement character
    if (auto focus = verify_paste_target_focus(io, resolved->window, resolved->process_id); !focus) {
      return fail(std::move(focus.error()));
    }
    VANTRELL_TRY(simulate_type_char(io, ch));
    if (delay_ms > 0) io.clock.sleep_for(std::chrono::milliseconds(delay_ms));
  }
  return {};
}

}  // namespace vantrell
