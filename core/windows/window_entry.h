#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/desktop_types.h"

namespace vantrell {

// One top-level window of another program as menus and lists show it.
struct WindowEntry {
  std::string title;         // at most 255 UTF-16 units
  std::string process_name;  // executable file name without extension; empty when unknown
  std::string exe_path;      // empty when unknown or longer than the image-name buffer
  std::string class_name;    // at most 127 UTF-16 units
  platform::Hwnd hwnd = 0;
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint32_t pid = 0;
  bool is_foreground = false;
  bool is_topmost = false;
  bool is_minimized = false;
  bool is_maximized = false;
  bool is_explorer = false;
  bool is_click_through = false;
  std::uint8_t opacity = 255;
  friend bool operator==(const WindowEntry&, const WindowEntry&) = default;
};

// A single window, or the windows (two or more) of one program.
using WindowListItem = std::variant<WindowEntry, std::vector<WindowEntry>>;

struct ProcessIdentity {
  std::string process_name;
  std::string exe_path;
  friend bool operator==(const ProcessIdentity&, const ProcessIdentity&) = default;
};

struct WindowDetailLine {
  std::string label;
  std::string value;
  friend bool operator==(const WindowDetailLine&, const WindowDetailLine&) = default;
};

}  // namespace vantrell
