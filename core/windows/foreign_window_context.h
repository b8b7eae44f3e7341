#pragma once

#include <functional>

#include "platform/desktop.h"
#include "platform/desktop_types.h"

namespace vantrell {

// What the operations on other programs' windows read: the desktop's
// services and whether the program runs headless (asked at each use, never
// cached). The host builds one from its own desktop and modes.
struct ForeignWindowContext {
  const platform::Desktop* desktop = nullptr;
  std::function<bool()> headless;

  bool is_headless() const { return headless && headless(); }
};

}  // namespace vantrell
