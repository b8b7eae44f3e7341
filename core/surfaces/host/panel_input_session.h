#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/error.h"
#include "core/host/host.h"
#include "core/json/json_value.h"
#include "core/paste/host/surface_clipboard_ops.h"
#include "core/paste/host/surface_command_queue.h"
#include "core/surfaces/surface_session_ticket.h"
#include "platform/desktop_types.h"

// The favourites panel's input ticket: what the panel showed and which
// window would receive a paste when it was about to act on an item. Every
// panel item request carries it and is refused once the panel's
// presentation, focus or input generation moved on. Beside it, the panel's
// presentation state as the panel reads it back and the navigation update
// it sends.
namespace vantrell {

inline constexpr std::string_view kPanelInputStaleMessage = "面板输入会话已失效，已停止粘贴。";
inline constexpr std::string_view kPanelDetachedOrphansFolder = "__vyx:detached-orphans";

struct PanelInputTicket {
  std::optional<InputTarget> input_target;
  // The command the panel acts for, when it named one.
  std::optional<TakenSurfaceCommand> host_window;
  std::optional<std::string> folder_id;
  std::uintptr_t host_identity = 0;
  platform::Hwnd panel_window = 0;
  std::uint64_t window_input_generation = 0;
  std::uint64_t input_generation = 0;
  std::optional<std::string> focused_window;
  bool focus_pending = false;
  bool has_keyboard = false;
};

Result<PanelInputTicket> open_panel_input(const Host& host, std::optional<TakenSurfaceCommand> host_window,
                                          bool require_target);
Status check_panel_input(const Host& host, const PanelInputTicket& ticket);
// Success with the flag set, else "找不到可接收输入的目标窗口。".
Status require_panel_input_target(bool has_target);
// The check alone, and the check with an input target required.
SurfaceRequestCheck panel_session_guard(const Host& host, const PanelInputTicket& ticket);
SurfaceRequestCheck panel_input_guard(const Host& host, const PanelInputTicket& ticket);

// visible, noFocus, fakeFocus, hwnd, folderId, presentationGeneration,
// windowInputGeneration, inputGeneration.
json::Value get_panel_presentation_state(const Host& host);
// Whether the update was taken.
bool update_panel_navigation(const Host& host, std::uint64_t presentation_generation, platform::Hwnd window,
                             bool can_go_back, std::string_view folder_id);

}  // namespace vantrell
