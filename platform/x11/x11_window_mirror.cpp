// Real top-level windows in the simulation: each window that becomes active
// appears as a window of a simulated program whose image is the real
// executable; titles, closing and the foreground follow.

#include <unistd.h>

#include <cstring>

#include "platform/x11/x11_bridge_state.h"

namespace vantrell::platform::x11 {

namespace {

// The program of windows and copies whose process cannot be told.
constexpr std::string_view kUnknownProgram = "C:\\usr\\bin\\unknown-x11-client";

std::optional<std::vector<std::byte>> property_bytes(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property,
                                                     xcb_atom_t type, std::uint32_t max_units = 4096) {
  auto* reply = xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, max_units), nullptr);
  if (reply == nullptr) return std::nullopt;
  std::optional<std::vector<std::byte>> out;
  if (reply->type != XCB_ATOM_NONE) {
    const int length = xcb_get_property_value_length(reply);
    out.emplace(static_cast<std::size_t>(std::max(length, 0)));
    if (length > 0) std::memcpy(out->data(), xcb_get_property_value(reply), out->size());
  }
  std::free(reply);
  return out;
}

std::string as_string(const std::vector<std::byte>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::optional<std::string> host_executable(std::uint32_t pid) {
  char buffer[4096];
  const std::string link = "/proc/" + std::to_string(pid) + "/exe";
  const ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer - 1);
  if (n <= 0) return std::nullopt;
  return std::string(buffer, static_cast<std::size_t>(n));
}

// The window's title: the UTF-8 name, else the old Latin-1 one.
std::optional<std::string> title_of(Bridge::State& s, xcb_window_t w) {
  auto title = property_bytes(s.c, w, s.atom("_NET_WM_NAME"), s.atom("UTF8_STRING"));
  if (!title) title = property_bytes(s.c, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
  if (!title) return std::nullopt;
  return as_string(*title);
}

}  // namespace

void Bridge::State::watch_root() {
  const std::uint32_t mask[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
  xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, mask);
}

std::optional<std::uint32_t> Bridge::State::window_pid(xcb_window_t w) {
  auto bytes = property_bytes(c, w, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 1);
  if (!bytes || bytes->size() < 4) return std::nullopt;
  std::uint32_t pid = 0;
  std::memcpy(&pid, bytes->data(), 4);
  if (pid == 0) return std::nullopt;
  return pid;
}

std::uint32_t Bridge::State::sim_program_for(std::uint32_t host_pid) {
  if (auto it = sim_pids.find(host_pid); it != sim_pids.end() && session->program_image(it->second)) {
    return it->second;
  }
  std::string image(kUnknownProgram);
  if (host_pid != 0) {
    if (auto exe = host_executable(host_pid)) {
      if (auto windows = fs->windows_path_of_host(*exe)) image = *windows;
    }
  }
  const std::uint32_t pid = session->create_program(image);
  sim_pids[host_pid] = pid;
  return pid;
}

Hwnd Bridge::State::owner_window_for(xcb_window_t selection_owner) {
  const auto host_pid = window_pid(selection_owner);
  if (host_pid) {
    for (const auto& [w, m] : mirrored) {
      if (m.host_pid == *host_pid && session->is_window(m.hwnd)) return m.hwnd;
    }
  } else if (auto it = mirrored.find(active); it != mirrored.end() && session->is_window(it->second.hwnd)) {
    return it->second.hwnd;
  }
  // A hidden window of the owner's program (or of the unknown program).
  const std::uint32_t key = host_pid.value_or(0);
  if (auto it = hidden_owners.find(key); it != hidden_owners.end() && session->is_window(it->second)) {
    return it->second;
  }
  sim::ProgramWindowSpec spec;
  spec.pid = sim_program_for(key);
  spec.class_name = "X11SelectionOwner";
  spec.visible = false;
  const Hwnd h = session->create_program_window(spec);
  hidden_owners[key] = h;
  return h;
}

void Bridge::State::on_active_change() {
  auto bytes = property_bytes(c, root, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 1);
  if (!bytes || bytes->size() < 4) return;
  xcb_window_t w = 0;
  std::memcpy(&w, bytes->data(), 4);
  if (w == XCB_WINDOW_NONE) return;
  auto it = mirrored.find(w);
  // Announced again: the simulation follows if its foreground moved away.
  if (w == active && (it == mirrored.end() || session->foreground_window() == it->second.hwnd)) return;
  if (it == mirrored.end() || !session->is_window(it->second.hwnd)) {
    const auto host_pid = window_pid(w);
    if (host_pid && *host_pid == own_host_pid) {  // the program's own window
      active = w;
      return;
    }
    sim::ProgramWindowSpec spec;
    spec.pid = sim_program_for(host_pid.value_or(0));
    if (auto cls = property_bytes(c, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING)) {
      // WM_CLASS holds the instance and the class, each ended by a NUL.
      const std::string both = as_string(*cls);
      const std::size_t nul = both.find('\0');
      if (nul != std::string::npos && nul + 1 < both.size()) spec.class_name = both.substr(nul + 1, both.find('\0', nul + 1) - nul - 1);
    }
    if (auto title = title_of(*this, w)) spec.title = *title;
    auto* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
    if (geometry == nullptr) return;  // gone already
    auto* translated =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, root, 0, 0), nullptr);
    const std::int32_t x = translated != nullptr ? translated->dst_x : geometry->x;
    const std::int32_t y = translated != nullptr ? translated->dst_y : geometry->y;
    spec.rect = Rect{x, y, x + geometry->width, y + geometry->height};
    std::free(translated);
    std::free(geometry);
    const Hwnd h = session->create_program_window(spec);
    if (h == 0) return;
    const std::uint32_t mask[] = {XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_change_window_attributes(c, w, XCB_CW_EVENT_MASK, mask);
    it = mirrored.insert_or_assign(w, MirroredWindow{h, spec.pid, host_pid.value_or(0)}).first;
    // Watched from here on (the round trip makes sure): a title set while the
    // window was being mirrored is read once more.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    if (auto now = title_of(*this, w); now && *now != spec.title) session->set_window_text(h, *now);
  }
  active = w;
  session->user_activate(it->second.hwnd);
}

void Bridge::State::on_window_property(const xcb_property_notify_event_t& e) {
  if (e.atom != atom("_NET_WM_NAME") && e.atom != XCB_ATOM_WM_NAME) return;
  auto it = mirrored.find(e.window);
  if (it == mirrored.end()) return;
  if (auto title = title_of(*this, e.window)) session->set_window_text(it->second.hwnd, *title);
}

void Bridge::State::on_window_gone(xcb_window_t w) {
  auto it = mirrored.find(w);
  if (it == mirrored.end()) return;
  const MirroredWindow gone = it->second;
  mirrored.erase(it);
  if (active == w) active = 0;
  session->destroy_window(gone.hwnd);
  // The program ended with its last window: so does its simulated process.
  for (const auto& [other, m] : mirrored) {
    if (m.sim_pid == gone.sim_pid) return;
  }
  if (gone.host_pid != 0 && ::access(("/proc/" + std::to_string(gone.host_pid)).c_str(), F_OK) == 0) return;
  session->end_program(gone.sim_pid);
  if (processes) processes->exit_process(gone.sim_pid);
  sim_pids.erase(gone.host_pid);
}

std::optional<xcb_window_t> Bridge::State::x_window_of(Hwnd hwnd) {
  for (const auto& [w, m] : mirrored) {
    if (m.hwnd == hwnd) return w;
  }
  return std::nullopt;
}

}  // namespace vantrell::platform::x11
