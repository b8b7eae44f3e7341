#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/surfaces/context_menu_keyboard_session.h"
#include "core/surfaces/key_event_ring.h"
#include "platform/desktop_types.h"

// The file line's keyboard session: the line binds it each time it lays out
// its items, the hook queues the line's keys and swallows them, the line
// drains and checks them. Any other key, a click outside the items, a focus
// change or an overflow ends it. Lives in the host state, under the host
// lock.
namespace vantrell {

struct FileLineKeyName {
  std::string_view name;
  bool navigation = false;
};

// The line's name of a key press, or none: nothing with Alt, Shift or Win;
// with Ctrl only Enter and Z.
std::optional<FileLineKeyName> file_line_key_name(const SessionKey& key);

struct FileLineRect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool contains(std::int32_t px, std::int32_t py) const {
    return px >= x && py >= y && px - x < width && py - y < height;
  }
};

struct FileLineToken {};

struct FileLineKeyEvent {
  std::shared_ptr<const FileLineToken> token;
  std::string_view key;
  std::uint64_t serial = 0;
  std::uint64_t line_id = 0;
  bool ctrl = false;
};

struct FileLinePress {
  bool held = false;
  std::string_view key;
  std::uint64_t serial = 0;
  std::uint64_t line_id = 0;
  bool ctrl = false;
  bool navigation = false;
};

inline constexpr std::size_t kFileLineRectLimit = 16;
inline constexpr std::size_t kFileLineKeyCount = 13;

struct FileLineKeyboardSession {
  bool active = false;
  platform::Hwnd window = 0;
  std::uint64_t line_id = 0;
  platform::Hwnd bound_foreground = 0;
  std::uint64_t bound_epoch = 0;
  std::vector<FileLineRect> rects;
  KeyEventRing<FileLineKeyEvent> queue;
  std::shared_ptr<const FileLineToken> token = std::make_shared<const FileLineToken>();
  // One press record per key of the table.
  std::array<FileLinePress, kFileLineKeyCount> pressed_keys{};
  std::uint64_t serial = 0;
  bool stale = true;
};

// Sets the session stale and drops its queue.
void expire_file_line_session(FileLineKeyboardSession& session);

// A focus change seen by input routing.
void expire_keyboard_queue_on_focus_change(FileLineKeyboardSession& session, platform::Hwnd foreground,
                                           std::uint64_t epoch);

void push_file_line_key_event(FileLineKeyboardSession& session, const FileLineKeyEvent& event);

// The line lays out its items; whether it has the keys. `ready`: the host
// gives keys to the line now.
bool bind_file_line_keyboard(FileLineKeyboardSession& session, bool ready, platform::Hwnd foreground,
                             std::uint64_t epoch, platform::Hwnd window, std::uint64_t line_id, bool wants_keys,
                             std::span<const FileLineRect> rects);

void release_file_line_keyboard(FileLineKeyboardSession& session, std::uint64_t line_id);

std::vector<FileLineKeyEvent> drain_file_line_keyboard(FileLineKeyboardSession& session, bool ready,
                                                       platform::Hwnd foreground, std::uint64_t epoch,
                                                       std::uint64_t line_id);

bool file_line_key_event_is_current(const FileLineKeyboardSession& session, bool ready, bool routing_missed,
                                    platform::Hwnd foreground, std::uint64_t epoch, const FileLineKeyEvent& event);

// A key event the line holds no press record of: 0 not taken, 1 taken, 2
// the session expired. On 0 for a key going down that types text, the
// caller counts a new show of the history window.
int handle_file_line_key(FileLineKeyboardSession& session, bool ready, const SessionKey& key, bool down,
                         bool repeat, platform::Hwnd foreground, std::uint64_t epoch);

// Repeats and releases of keys the line took; whether the key is swallowed.
bool handle_file_line_held_key(FileLineKeyboardSession& session, bool ready, const SessionKey& key, bool down,
                               platform::Hwnd foreground, std::uint64_t epoch);

// A click at a screen point: outside every item the session expires.
void file_line_mouse_press(FileLineKeyboardSession& session, std::int32_t x, std::int32_t y);

}  // namespace vantrell
