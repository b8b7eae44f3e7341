#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/host/host.h"
#include "core/json/json_value.h"
#include "platform/desktop_types.h"

// The reopen window's display session. The window reopens a folder in the
// window that was in front when it was called (an Explorer window or a file
// dialog); between the call and the user's click the window can be hidden,
// shown again for another target or closed. Every start, end and window
// change moves the session's generation on, and a ticket taken for a click
// is honoured only while the generation it names is current.
namespace vantrell {

// The session's members of the host state (behind the host lock).
struct ReopenDisplaySession {
  platform::Hwnd window = 0;
  std::uint64_t generation = 0;
  platform::Hwnd target = 0;
  bool active = false;
};

// What the UI holds to prove which session a click belongs to.
struct ReopenDisplayTicket {
  std::uintptr_t host_identity = 0;
  platform::Hwnd window = 0;
  std::uint64_t generation = 0;
  platform::Hwnd target = 0;
  friend bool operator==(const ReopenDisplayTicket&, const ReopenDisplayTicket&) = default;
};

// How a folder is shown in a target window: navigate the target (a file
// dialog or an Explorer window) or, failing that, bring forward the window
// that already shows it / open a new Explorer window. Provided by the host
// helpers; absent until they are wired.
struct ReopenFolderOpener {
  std::function<std::expected<void, std::string>(const Host& host, std::string_view path,
                                                  std::optional<platform::Hwnd> showing,
                                                  std::optional<platform::Hwnd> target)>
      navigate_target_to_folder;
  std::function<std::expected<void, std::string>(const Host& host, std::string_view path,
                                                  std::optional<platform::Hwnd> target)>
      navigate_or_open_folder;
};

// Starts a session: the target is the caller's window, else the foreground
// window, else the remembered external target (never one of the program's
// own windows); queues the show command (22) in place of any queued reopen
// command. `context_window` is the run context's window when there is one.
void begin_reopen_display_session(const Host& host, std::optional<platform::Hwnd> context_window);
// Ends the session and queues the hide command (23) in place of any queued
// reopen command.
void end_reopen_display_session(const Host& host);
void set_reopen_window_handle(const Host& host, platform::Hwnd window);
// {"visible", "hwnd", "generation", "targetHwnd"}.
json::Value get_reopen_presentation_state(const Host& host);
std::optional<ReopenDisplayTicket> get_reopen_display_ticket(const Host& host);
// Opens the folder in the ticket's target; "重开操作已取消。" for a ticket that
// is no longer current, "目录路径不能为空。" for a blank path.
std::expected<void, std::string> open_folder_in_reopen_session(const Host& host, std::string_view path,
                                                               const ReopenDisplayTicket& ticket,
                                                               std::optional<platform::Hwnd> showing);

// The folder opener the sessions use.
void set_reopen_folder_opener(const Host& host, ReopenFolderOpener opener);

}  // namespace vantrell
