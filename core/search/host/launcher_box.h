#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "core/base/error.h"
#include "core/host/host.h"
#include "core/json/json_value.h"
#include "core/paste/paste_target.h"
#include "core/search/host/launcher_box_state.h"
#include "core/search/host/launcher_effects.h"

// The launcher box's state and the invocation of a chosen row. Every
// invocation carries a ticket taken when the user chose the row; the ticket
// goes stale as soon as the box closes, reopens, changes window or scope, is
// invalidated or issues another ticket, and a stale ticket stops the
// invocation with "搜索操作已取消。" before any effect.
namespace vantrell::search {

inline constexpr std::string_view kLauncherCancelled = "搜索操作已取消。";
inline constexpr std::string_view kLauncherResultStale = "搜索结果已失效。";
inline constexpr std::string_view kNoPasteTarget = "找不到可接收输入的目标窗口。";

struct LauncherBoxTicket {
  std::optional<PasteTarget> target;
  const void* host_identity = nullptr;
  platform::Hwnd window = 0;
  std::uint64_t box_generation = 0;
  std::uint64_t input_generation = 0;
};

struct LauncherBoxInvokeRequest {
  std::string id;
  std::uint8_t kind = 0;  // 1 favourite, 2 history item, 3 action
};

using LauncherInvokeResult = std::expected<json::Value, std::string>;
using LauncherCheck = std::expected<void, std::string>;

LauncherBoxSnapshot launcher_box_state(const Host& host);
void set_launcher_box_window(const Host& host, platform::Hwnd window);
void set_launcher_box_pinned(const Host& host, bool pinned);
void set_launcher_box_scope(const Host& host, LauncherSearchScope scope);
void invalidate_launcher_box_input(const Host& host);
void show_launcher_box(const Host& host, LauncherSearchScope scope, std::optional<platform::Hwnd> request_window);
void close_launcher_box(const Host& host);
// The same with the host lock already held; `now` dates the hide command.
void close_launcher_box_locked(HostState& state, SteadyTime now);

std::expected<LauncherBoxTicket, std::string> begin_launcher_box_invocation(const Host& host);
LauncherCheck check_launcher_box_ticket(const Host& host, const LauncherBoxTicket& ticket);
LauncherCheck commit_launcher_box_ticket(const Host& host, const LauncherBoxTicket& ticket);
LauncherInvokeResult invoke_launcher_box_result(const Host& host, const LauncherBoxTicket& ticket,
                                                const LauncherBoxInvokeRequest& request);
LauncherInvokeResult perform_launcher_box_invocation(const Host& host, const LauncherBoxTicket& ticket,
                                                     const LauncherBoxInvokeRequest& request);

// A core error's display text ("sqlite: ...").
std::string core_error_to_string(const Error& error);

}  // namespace vantrell::search
