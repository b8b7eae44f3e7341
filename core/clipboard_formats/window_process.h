#pragma once

#include <string>

#include "platform/desktop_types.h"

namespace vantrell::platform {
class WindowSystem;
class Processes;
}  // namespace vantrell::platform

// What a window tells about the program behind it.
namespace vantrell {

struct WindowProcessInfo {
  // The file name of the process image ("WeChat.exe"), in the letter case the
  // system reports; empty when it cannot be read.
  std::string exe_name;
  // The window's class name, at most 256 UTF-16 units; empty when it cannot
  // be read.
  std::string class_name;

  friend bool operator==(const WindowProcessInfo&, const WindowProcessInfo&) = default;
};

// Never fails: what cannot be read stays empty.
WindowProcessInfo window_process_info(platform::WindowSystem& windows, platform::Processes& processes,
                                      platform::Hwnd window);

}  // namespace vantrell
