#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/base/clock.h"
#include "core/windows/window_edge_docking.h"
#include "ui/native/host_owners.h"
#include "ui/native/native_thread_state.h"
#include "ui/native/surface_host.h"

// The bridge between the history window and the core host's "clipboard"
// surface: attaching the window, the per-frame tick that carries out the
// host's window commands as native steps (slides to and from the screen edge
// included) and saves the geometry, and the chrome state messages.
namespace vantrell::ui {

struct NativeHostWindow {
  bool saved_geometry_present = false;
  double saved_scale = 0;
  std::int32_t saved_left = 0;
  std::int32_t saved_top = 0;
  std::int32_t saved_client_width = 0;
  std::int32_t saved_client_height = 0;
  std::optional<std::array<DockPoint, 16>> slide_path;
  SteadyTime slide_start{};
  std::uint64_t slide_generation = 0;
  bool slide_toward_edge = false;
  std::optional<SteadyTime> last_upkeep;
  SurfaceWindowPair surface_pair;
  std::uint8_t caption_drag_state = 0;
  Hwnd window = 0;
  Hwnd last_foreground = 0;
  bool initialised = false;
  bool native_work_pending = true;
};

// What the bridge works with besides the window.
struct NativeHostContext {
  SurfaceHostRef host;
  CaptionSubclassRegistry* captions = nullptr;
  Clock* clock = nullptr;
  bool headless = false;
};

std::expected<NativeHostWindow, std::string> attach_native_host_window(Hwnd raw, const NativeHostContext& context);
// The surface commands that are not for the clipboard window, in queue order.
std::expected<std::vector<SurfaceCommand>, std::string> native_host_tick(NativeHostWindow& record, Hwnd raw,
                                                                         const NativeHostContext& context,
                                                                         bool suppress_upkeep);
NativeResult send_clipboard_host_chrome(Hwnd raw, const NativeHostContext& context);
NativeResult handle_clipboard_host_chrome(Hwnd raw, const NativeHostContext& context);

// At most this many host commands are taken per tick.
inline constexpr int kSurfaceCommandsPerTick = 128;

}  // namespace vantrell::ui
