#pragma once

// The bridge's inner state, shared by its source files. Everything below
// "X thread only" is touched only by the bridge's own thread.

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "core/base/log.h"
#include "platform/fs.h"
#include "platform/sim/sim_processes.h"
#include "platform/sim/sim_session.h"
#include "platform/x11/x11_bridge.h"
#include "platform/x11/x11_formats.h"

namespace vantrell::platform::x11 {

using SteadyClock = std::chrono::steady_clock;

// An event from the X server, freed when it goes.
struct EventPtr {
  xcb_generic_event_t* ev = nullptr;
  EventPtr() = default;
  explicit EventPtr(xcb_generic_event_t* e) : ev(e) {}
  EventPtr(EventPtr&& o) noexcept : ev(o.ev) { o.ev = nullptr; }
  EventPtr& operator=(EventPtr&& o) noexcept {
    if (this != &o) {
      std::free(ev);
      ev = o.ev;
      o.ev = nullptr;
    }
    return *this;
  }
  ~EventPtr() { std::free(ev); }
  explicit operator bool() const { return ev != nullptr; }
  std::uint8_t type() const { return ev->response_type & 0x7F; }
};

// Why reading a target failed: the whole copy is given up (Transfer), or
// only that format (TooLarge).
struct ReadFailure {
  enum class Kind { Transfer, TooLarge } kind = Kind::Transfer;
  std::string reason;
};

// A transfer of data to a reader in INCR chunks.
struct OutgoingIncr {
  xcb_window_t requestor = 0;
  xcb_atom_t property = 0;
  xcb_atom_t type = 0;
  std::shared_ptr<const std::vector<std::byte>> bytes;
  std::size_t offset = 0;
  bool done = false;  // the closing empty chunk was sent
  SteadyClock::time_point last_step;
};

// A real top-level window shown in the simulation.
struct MirroredWindow {
  Hwnd hwnd = 0;
  std::uint32_t sim_pid = 0;
  std::uint32_t host_pid = 0;
};

struct HotkeyGrab {
  std::uint16_t keycode = 0;
  std::uint16_t mods = 0;  // X modifier mask
  std::uint32_t win_mods = 0;
  std::uint16_t vk = 0;
};

struct Bridge::State : std::enable_shared_from_this<Bridge::State> {
  BridgeOptions options;
  std::shared_ptr<sim::SimSession> session;
  std::shared_ptr<FileSystem> fs;
  std::shared_ptr<sim::SimProcesses> processes;  // may be null
  std::uint32_t own_host_pid = 0;
  log::Logger* log = nullptr;

  xcb_connection_t* c = nullptr;
  xcb_window_t root = 0;
  xcb_window_t window = 0;  // ours: owns CLIPBOARD, receives converted data
  std::uint8_t xfixes_event_base = 0;
  std::uint8_t xinput_opcode = 0;
  bool has_xtest = false;
  int wake_fd = -1;

  std::thread thread;
  std::atomic<bool> stopping{false};

  // Work handed to the X thread.
  std::mutex mu;
  std::condition_variable cv;
  std::deque<std::function<void()>> tasks;
  std::uint64_t tasks_posted = 0;
  std::uint64_t tasks_done = 0;
  BridgeStats stats;
  std::uint32_t last_program_sequence = 0;     // the sequence the program last saw after closing the clipboard
  std::uint32_t program_content_sequence = 0;  // the sequence of the program's own latest content
  std::uint32_t offered_sequence = 0;          // the program content the bridge has offered on CLIPBOARD

  void post(std::function<void()> task);
  void wake_locked();
  void note_skip(std::string reason);

  // ---- X thread only ----
  std::map<std::string, xcb_atom_t> atoms;
  std::map<xcb_atom_t, std::string> atom_names;
  xcb_atom_t atom(std::string_view name);
  std::string atom_name(xcb_atom_t a);
  // Events that arrived while a transfer waited and must be handled after it.
  std::deque<EventPtr> deferred;
  bool owner_changed_during_read = false;
  std::uint32_t reads = 0;  // each read gets a property of its own, so a late chunk of an earlier one is no answer

  // Clipboard out.
  std::vector<ServedTarget> served;
  xcb_timestamp_t owned_since = 0;
  bool owning = false;
  std::vector<OutgoingIncr> outgoing;

  // Windows.
  std::map<xcb_window_t, MirroredWindow> mirrored;
  std::map<std::uint32_t, std::uint32_t> sim_pids;  // host pid -> simulated program
  std::map<std::uint32_t, Hwnd> hidden_owners;      // host pid (0: unknown) -> a hidden window owning its copies
  xcb_window_t active = 0;

  // Keys.
  xcb_key_symbols_t* keysyms = nullptr;
  std::vector<HotkeyGrab> grabs;

  // A key without keysyms, mapped for the moment to a character no key types.
  xcb_keycode_t spare_keycode = 0;
  std::uint8_t spare_keysyms_per_code = 0;
  std::uint32_t spare_keysym = 0;
  char16_t pending_high_surrogate = 0;

  // Raw input.
  bool has_xi2 = false;
  std::set<std::uint16_t> xtest_devices;
  std::uint32_t own_fake_pending = 0;  // raw events of our own paste keys still to come
  bool motion_pending = false;
  std::set<std::uint16_t> hotkeys_down;  // keycodes of grabbed hotkeys pressed and not yet released

  // The loop (x11_bridge.cpp).
  void run();
  EventPtr next_event(std::optional<SteadyClock::time_point> deadline);
  void handle(EventPtr ev);
  void run_tasks();
  xcb_timestamp_t server_time();

  // Clipboard in (x11_selection_in.cpp).
  void on_owner_change(xcb_window_t owner, xcb_timestamp_t when);
  bool acceptable_type(xcb_atom_t target, xcb_atom_t type, std::uint8_t format);
  std::variant<std::vector<std::byte>, ReadFailure> read_target(xcb_atom_t target, xcb_timestamp_t when);
  // Handles other events while it waits (owner changes are kept for later);
  // with `until_owner_change`, an owner change ends the wait too.
  EventPtr wait_for(const std::function<bool(const xcb_generic_event_t&)>& wanted,
                    SteadyClock::time_point deadline, bool until_owner_change = false);
  void feed_copy(xcb_window_t owner, std::vector<FormatData> formats, std::uint32_t sequence_before);

  // Clipboard out (x11_selection_out.cpp).
  void offer_program_clipboard();
  void on_selection_request(const xcb_selection_request_event_t& e);
  void on_selection_clear(const xcb_selection_clear_event_t& e);
  void on_requestor_property(const xcb_property_notify_event_t& e);
  void expire_outgoing();
  // Before the program ends: the desktop's clipboard manager (when there is
  // one) keeps a copy of the content the program offers, as the clipboard
  // keeps it when its owner exits elsewhere. True when it confirmed.
  bool hand_over_to_clipboard_manager(std::chrono::milliseconds limit);

  // Windows (x11_window_mirror.cpp).
  void watch_root();
  void on_active_change();
  void on_window_property(const xcb_property_notify_event_t& e);
  void on_window_gone(xcb_window_t w);
  Hwnd owner_window_for(xcb_window_t selection_owner);
  std::optional<std::uint32_t> window_pid(xcb_window_t w);
  std::uint32_t sim_program_for(std::uint32_t host_pid);
  std::optional<xcb_window_t> x_window_of(Hwnd hwnd);

  // Keys (x11_keys.cpp).
  bool activate(xcb_window_t w);
  void replay(xcb_window_t target, std::vector<InputRecord> records);
  std::uint32_t grab(std::uint32_t win_mods, std::uint16_t vk);  // 0 or a Win32 error
  void ungrab(std::uint32_t win_mods, std::uint16_t vk);
  xcb_keycode_t spare_key_for(std::uint32_t keysym);
  void release_spare_key();
  void on_key(const xcb_key_press_event_t& e, bool down);

  // Raw input (x11_raw_input.cpp).
  void select_raw_input();
  std::optional<Point> pointer();
  void on_raw(const xcb_ge_generic_event_t& e);
  void flush_motion();
  bool grabbed_with_current_modifiers(std::uint16_t keycode);
};

}  // namespace vantrell::platform::x11
