#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/base/error.h"
#include "core/host/host.h"
#include "core/paste/paste_target.h"
#include "core/surfaces/menu_keyboard_session.h"
#include "core/surfaces/surface_session_ticket.h"
#include "core/windows/host/host_window_registry.h"

// How the super menu window arms and binds the menu keyboard session, drains
// the keys the hook queued for it, and gives the keyboard back to the target
// window after it closed. Refusals say "Menu session has ended." unless a
// target check has its own text.
namespace vantrell {

inline constexpr std::string_view kTargetSwitchedMessage = "目标窗口已切换，无法继续原窗口操作。";

Status arm_menu_keyboard(const Host& host, const SurfaceSessionTicket& ticket);
Status prepare_menu_keyboard_binding(const Host& host, const SurfaceSessionTicket& ticket);
Status complete_menu_keyboard_binding(const Host& host, const SurfaceSessionTicket& ticket, const MenuKeyMode& mode);
Status bind_menu_keyboard(const Host& host, const SurfaceSessionTicket& ticket, const MenuKeyMode& mode);

std::optional<MenuKeyEvent> next_menu_key_event(const Host& host);
bool is_menu_key_event_deliverable(const Host& host, const MenuKeyEvent& event, platform::Hwnd foreground);

// The menu is closing (under the host lock, before the generation moves):
// keeps the armed ticket's input target for the menu's last action, and
// resets the session fully (armed ticket dropped) either way.
void capture_menu_pending_input_target(MenuKeyboardSession& session, const std::optional<std::string>& current_id,
                                       std::uint32_t generation, platform::Hwnd super_menu_window,
                                       std::uint64_t epoch);

Result<PasteTarget> take_menu_input_target(const Host& host, const SurfaceSessionTicket& ticket, bool consume);
// Through the host's input hook when it holds one.
Status restore_menu_input_target(const Host& host, const SurfaceSessionTicket& ticket);

}  // namespace vantrell
