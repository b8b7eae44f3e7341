#pragma once

#include <cstdint>

#include "core/search/launcher_records.h"
#include "platform/desktop_types.h"

// The launcher box's block of the host state (under the host lock).
namespace vantrell::search {

struct LauncherBoxState {
  platform::Hwnd window = 0;
  std::uint64_t box_generation = 0;
  std::uint64_t input_generation = 0;
  platform::Hwnd target_window = 0;
  LauncherSearchScope scope = LauncherSearchScope::All;
  bool open = false;
  bool pinned = false;
  bool invoking = false;
  bool committed = false;
};

struct LauncherBoxSnapshot {
  std::uint64_t box_generation = 0;
  platform::Hwnd window = 0;
  LauncherSearchScope scope = LauncherSearchScope::All;
  bool open = false;
  bool pinned = false;
  bool committed = false;
  friend bool operator==(const LauncherBoxSnapshot&, const LauncherBoxSnapshot&) = default;
};

}  // namespace vantrell::search
