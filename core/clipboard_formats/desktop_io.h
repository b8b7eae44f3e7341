#pragma once

#include <functional>

#include "core/base/clock.h"
#include "platform/desktop.h"

namespace vantrell {

// What clipboard, paste and drag code use of the outside world: the
// desktop's services, the clock for every wait, and whether the process runs
// headless (asked at each use, never cached).
struct DesktopIo {
  const platform::Desktop& desktop;
  Clock& clock;
  std::function<bool()> is_headless;

  bool headless() const { return is_headless && is_headless(); }
};

}  // namespace vantrell
