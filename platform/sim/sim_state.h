#pragma once

// The tables behind the simulated session. Everything here is guarded by the
// session's one mutex; nothing in it calls out.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/base/clock.h"
#include "platform/clipboard.h"
#include "platform/hooks.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "platform/monitors.h"
#include "platform/ole_drag_drop.h"
#include "platform/window_system.h"

namespace vantrell::platform::sim {

// Work that must run on one thread while it retrieves messages: a message
// sent from another thread, a hook call, a window event, a notification.
struct SentItem {
  enum class State { Queued, Running, Done, Abandoned };
  std::function<void()> run;
  State state = State::Queued;
};

struct Timer {
  std::uint32_t tid = 0;
  Hwnd hwnd = 0;
  std::uint64_t id = 0;
  std::uint32_t interval_ms = 0;
  SteadyTime due;
  TimerProc proc;
};

struct ThreadState {
  std::uint32_t tid = 0;
  std::uint32_t pid = 0;
  bool live = false;  // a real thread of this program; foreign threads are scripted
  bool has_queue = false;
  bool new_input = false;  // queued since the last retrieval
  std::deque<Msg> posted;
  std::deque<std::shared_ptr<SentItem>> sent;
  bool quit_posted = false;
  std::int32_t quit_code = 0;
  // GUI state.
  Hwnd active = 0;
  Hwnd focus = 0;
  Hwnd capture = 0;
  std::uint32_t gui_flags = 0;
  Hwnd menu_owner = 0;
  Hwnd move_size = 0;  // the window of a running move or size loop
  bool menu_sticky = false;  // WM_CANCELMODE does not end the menu mode
  int ole_init_count = 0;
  bool in_drag = false;
};

struct Subclass {
  SubclassProc proc = nullptr;
  std::uint64_t id = 0;
  std::uint64_t ref_data = 0;
};

// One thing a window received, in order.
struct ReceivedMessage {
  std::uint32_t message = 0;
  std::uint64_t wparam = 0;
  std::int64_t lparam = 0;
  bool sent = false;  // sent (true) or posted (false)
};

// One input event that reached a window.
struct ReceivedInput {
  enum class Kind { Key, Char, Mouse };
  Kind kind = Kind::Key;
  std::uint16_t vk = 0;
  std::uint16_t scan = 0;
  bool down = false;
  bool injected = false;
  std::uint64_t extra_info = 0;
  char16_t ch = 0;                // Char
  std::uint32_t mouse_message = 0;  // Mouse
  std::uint32_t mouse_data = 0;
  Point pt;
};

using ScriptedHandler = std::function<std::optional<std::int64_t>(std::uint32_t, std::uint64_t, std::int64_t)>;

// Draws a window's content: `pixels` holds width × height pixels of 4 bytes
// (blue, green, red, unused), top row first.
using Painter = std::function<void(std::int32_t width, std::int32_t height, std::uint8_t* pixels)>;

// What `set_layered_window_attributes` set.
struct LayeredAttributes {
  std::uint32_t color_key = 0;
  std::uint8_t alpha = 255;
  std::uint32_t flags = 0;
  friend bool operator==(const LayeredAttributes&, const LayeredAttributes&) = default;
};

struct Window {
  Hwnd hwnd = 0;
  std::string class_name;
  std::string title;
  std::uint32_t pid = 0;
  std::uint32_t tid = 0;
  std::uint32_t style = 0;
  std::uint32_t ex_style = 0;
  Hwnd parent = 0;  // child windows only
  Hwnd owner = 0;   // top-level windows only
  bool message_only = false;
  // Behaves like a text field: Ctrl+V or Shift+Insert inserts the
  // clipboard's Unicode text into what it received.
  bool text_field = false;
  Rect rect;  // screen coordinates for top-level windows, parent client coordinates for children
  Rect insets;  // client area insets: left, top, right, bottom thickness
  std::int64_t user_data = 0;
  std::int64_t id = 0;
  std::map<std::string, std::uint64_t> props;  // names folded to ASCII lower case
  std::vector<Subclass> subclasses;           // installation order; the last runs first
  WindowProc proc;
  ScriptedHandler scripted;
  Painter painter;
  bool hung = false;
  bool print_needs_full_content = false;
  std::optional<std::vector<Rect>> region;  // window coordinates
  std::optional<LayeredAttributes> layered;
  std::map<std::uint32_t, std::uint32_t> dwm_attributes;
  std::uint32_t dpi = 0;  // top-level windows: the DPI of their monitor as last announced
  std::vector<Hwnd> children;  // top of the Z order first
  std::vector<ReceivedMessage> received_messages;
  std::vector<ReceivedInput> received_input;
  bool destroying = false;
};

struct WindowClassEntry {
  WindowClass cls;
  std::uint32_t pid = 0;
};

// Data a scripted program renders when a reader asks for a format it offered
// with delayed rendering.
struct ScriptedRender {
  std::vector<std::byte> bytes;
  std::uint64_t bitmap = 0;  // for the bitmap format
  std::optional<SteadyTime> ready_at;  // none: renders at once
  bool never = false;
};

struct ClipboardEntry {
  std::uint32_t format = 0;
  std::uint64_t handle = 0;  // 0 while delayed and not rendered
  bool synthesised = false;
  std::optional<ScriptedRender> scripted;
};

struct ClipboardState {
  std::map<std::string, std::uint32_t> registered;  // folded name -> number
  std::map<std::uint32_t, std::string> names;       // number -> name as first registered
  std::uint32_t next_format = kFirstRegisteredFormat;
  std::uint32_t sequence = 1;
  bool force_sequence_zero = false;
  std::vector<ClipboardEntry> entries;
  Hwnd owner = 0;
  std::uint32_t owner_pid = 0;  // for owners that are gone or scripted
  bool is_open = false;
  std::uint32_t open_tid = 0;
  Hwnd open_hwnd = 0;
  bool emptied_in_open = false;
  bool changed_in_open = false;
  std::optional<SteadyTime> held_until;  // held open by a scripted program
  std::uint32_t held_pid = 0;
  std::vector<Hwnd> listeners;
  bool synthesise_bitmaps = true;
  std::set<std::uint32_t> failing_formats;  // set_data refuses these
  // While the owner renders a delayed format it may set data without opening.
  std::uint32_t rendering_tid = 0;
};

struct MemoryBlock {
  std::vector<std::byte> bytes;
  int lock_count = 0;
  bool owned_by_clipboard = false;
};

struct MemoryStats {
  std::uint64_t allocated = 0;
  std::uint64_t freed = 0;            // by the program
  std::uint64_t freed_by_system = 0;  // by the clipboard or a released medium
  std::uint64_t bad_frees = 0;        // freed twice, unknown, or owned by the clipboard
};

struct Bitmap {
  std::int32_t width = 0;
  std::int32_t height = 0;  // as reported; rows are stored top-down either way
  std::vector<std::uint8_t> pixels;  // width × |height| × 4
  bool dib_section = false;
  bool owned_by_clipboard = false;
};

struct DeviceContext {
  Hwnd window = 0;
  bool memory = false;
  std::uint64_t selected = 0;  // bitmap of a memory context
  std::uint64_t default_bitmap = 0;
};

struct HookEntry {
  HookHandle handle = 0;
  std::int32_t kind = 0;
  std::uint32_t tid = 0;
  LowLevelHookProc proc;
};

struct WinEventHookEntry {
  HookHandle handle = 0;
  std::uint32_t event_min = 0;
  std::uint32_t event_max = 0;
  std::uint32_t pid_filter = 0;
  std::uint32_t tid_filter = 0;
  std::uint32_t flags = 0;
  std::uint32_t tid = 0;
  std::uint32_t pid = 0;
  WinEventProc proc;
};

struct HotkeyEntry {
  Hwnd hwnd = 0;
  std::uint32_t tid = 0;
  std::uint32_t pid = 0;
  std::int32_t id = 0;
  std::uint32_t modifiers = 0;
  std::uint32_t vk = 0;
};

struct EventState {
  bool manual = false;
  bool signalled = false;
};

struct MonitorState {
  Rect monitor;
  Rect work;
  std::uint32_t dpi = 96;
  bool readable = true;
};

// What the user does in the next modal move or size loop (the default
// handling of a press on a caption or sizing border, or of the move and size
// system commands): the pointer moves to each point in turn, then the button
// comes up; with `escape`, Escape then puts the window back where it was.
// With no script queued the button is already up and the loop ends at once.
struct MoveSizeScript {
  std::vector<Point> points;
  bool escape = false;
};

// How the desktop answers the program's requests to change the foreground.
enum class ForegroundPolicy { Accept, Refuse, Delay };

struct PendingForeground {
  Hwnd hwnd = 0;
  SteadyTime due;
};

}  // namespace vantrell::platform::sim
