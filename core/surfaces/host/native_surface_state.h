#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/host/host.h"
#include "core/host/host_registrations.h"
#include "core/surfaces/file_line_keyboard_session.h"
#include "core/surfaces/host/fifo_keyboard_session.h"
#include "platform/desktop_types.h"

// What the native surfaces' sessions keep in the host state beside the
// window registry, and the narrow interface through which they reach the
// super menu's sessions, which live elsewhere.
namespace vantrell {

// The super menu's state as the host holds it; read under the host lock.
struct SuperMenuFacts {
  bool open = false;
  bool opening = false;
  // Absent while no menu is open.
  std::optional<std::string> current_session_id;
  // Moves when a menu opens and when it closes.
  std::uint32_t generation = 0;
};

// The super menu's sessions, provided by the menu model once it exists.
class MenuSessionSource {
 public:
  virtual ~MenuSessionSource() = default;
  // Under the host lock.
  virtual SuperMenuFacts super_menu(const HostState& state) const = 0;
  // Without the host lock (takes the registry's and the session's own
  // locks): none for an unknown or ended session, else the session's target
  // window (none when it has none).
  virtual std::optional<std::optional<platform::Hwnd>> session_target(std::string_view session_id) const = 0;
};

// What gives the file line the keys beyond the history window's state: the
// file line shown, a reopen-window display session, a file-browser
// navigation session. Under the host lock.
class FileLineSource {
 public:
  virtual ~FileLineSource() = default;
  virtual bool file_line_shown(const HostState& state) const = 0;
  virtual bool reopen_display_active(const HostState& state) const = 0;
  virtual bool file_browser_navigating(const HostState& state) const = 0;
};

// One part of the host state.
struct NativeSurfaceState {
  std::shared_ptr<const MenuSessionSource> menus;
  std::shared_ptr<const FileLineSource> file_line_source;
  // Incoming native drags: the surface a drag is over ("panel",
  // "clipboard") and the number that moves with every drag.
  std::optional<std::string> incoming_drag_target;
  std::uint64_t incoming_drag_sequence = 0;
  // Moves whenever a native drop session begins.
  std::uint64_t drop_count = 0;
  bool drop_session_open = false;
  FifoKeyboardSession fifo_keyboard;
  FileLineKeyboardSession file_line_keyboard;
};

inline NativeSurfaceState* native_surface_state(HostState& state) { return state.parts.find<NativeSurfaceState>(); }

// Adds the part.
void register_native_surface_state(HostRegistrations& registrations);

// Installs the menu model's or the file line's sources.
void set_menu_session_source(const Host& host, std::shared_ptr<const MenuSessionSource> source);
void set_file_line_source(const Host& host, std::shared_ptr<const FileLineSource> source);

// The identity of the host instance a ticket came from.
std::uintptr_t host_identity(const Host& host);

}  // namespace vantrell
