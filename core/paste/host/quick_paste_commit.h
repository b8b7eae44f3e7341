#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/base/error.h"
#include "core/host/host.h"
#include "core/json/json_value.h"
#include "core/paste/paste_target.h"

// Committing the quick-paste overlay: it closes at once and the highlighted
// item is pasted into the window that was in front when the trigger began,
// optionally followed by Enter. Every step after the overlay closed checks
// the commit's input session, which a newer overlay session or an
// unapplied routing change expires.
namespace vantrell {

inline constexpr std::string_view kQuickPasteInputExpiredMessage = "便捷粘贴输入会话已失效，已停止粘贴。";
inline constexpr std::string_view kQuickPasteSessionExpiredMessage = "便捷粘贴会话已失效，已停止操作。";
inline constexpr std::string_view kQuickPasteTargetMissingMessage = "找不到原便捷粘贴目标窗口。";

struct QuickPasteInputSession {
  Host host;
  std::int32_t source = 0;
  std::uint64_t fifo_generation = 0;
  platform::Hwnd overlay_window = 0;
  std::uint64_t generation = 0;
  std::uint64_t session_serial = 0;
  std::uint64_t trigger_serial = 0;
  std::int32_t session_revision = 0;
};

// Whether a commit ran (none runs while one runs or the overlay is hidden).
bool commit_quick_paste(const Host& host, std::uint8_t choice);

std::shared_ptr<QuickPasteInputSession> new_quick_paste_input_session(const Host& host, std::int32_t session_revision,
                                                                      std::uint64_t generation,
                                                                      std::uint64_t session_serial,
                                                                      std::uint64_t trigger_serial,
                                                                      platform::Hwnd overlay_window,
                                                                      std::int32_t source,
                                                                      std::uint64_t fifo_generation);
Status check_quick_paste_input_session(const QuickPasteInputSession& session);

// Session and focus, the wait for released modifiers, and with
// `cancel_menu` the target's Alt menu closed.
Status quick_paste_paste_guard(const std::shared_ptr<QuickPasteInputSession>& session, const PasteTarget& target,
                               bool cancel_menu);
// 30 ms after the paste, with the session and focus checked around the wait.
Status send_enter_after_paste(const std::shared_ptr<QuickPasteInputSession>& session, const PasteTarget& target);

std::string quick_paste_paste_error_text(std::string_view error);
std::string quick_paste_enter_error_text(std::string_view error);

// The next quick-paste session within the memory time starts at `next_index`.
void remember_next_selection(const Host& host, std::int32_t session_revision, std::uint64_t generation,
                             std::int32_t next_index);

// The session-expiry texts that are never shown.
bool is_silent_session_expiry(std::string_view text);

}  // namespace vantrell
