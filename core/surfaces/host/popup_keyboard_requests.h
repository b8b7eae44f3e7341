#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/host/host.h"
#include "core/surfaces/context_menu_keyboard_session.h"
#include "core/surfaces/file_line_keyboard_session.h"
#include "platform/desktop_types.h"

// The requests of the popups over the history window and of the file line
// for the keys the hook catches for them: binding, draining and checking.
// Each lets input routing catch up with the hook first.
namespace vantrell {

bool begin_context_menu_keyboard_session(const Host& host, std::uint64_t session_id, platform::Hwnd window,
                                         std::uint64_t instance, std::uint64_t revision);
void end_context_menu_keyboard_session(const Host& host, std::uint64_t session_id);
std::vector<ContextMenuKeyEvent> drain_context_menu_keyboard(const Host& host, std::uint64_t session_id);
bool context_menu_key_event_is_current(const Host& host, const ContextMenuKeyEvent& event);

bool bind_file_line_keyboard(const Host& host, platform::Hwnd window, std::uint64_t line_id, bool wants_keys,
                             std::span<const FileLineRect> rects);
void release_file_line_keyboard(const Host& host, std::uint64_t line_id);
std::vector<FileLineKeyEvent> drain_file_line_keyboard(const Host& host, std::uint64_t line_id);
bool file_line_key_event_is_current(const Host& host, const FileLineKeyEvent& event);

// File-line readiness, under the host lock.
bool file_line_ready(HostState& state);

}  // namespace vantrell
