#pragma once

#include <cstdint>
#include <optional>

#include "core/host/host.h"
#include "core/records/run_action_request.h"
#include "core/windows/window_edge_docking.h"
#include "core/windows/window_position.h"
#include "platform/desktop_types.h"

// The history window's geometry as the hide policy and the UI need it:
// whether it touches a screen edge where it may be tucked, where its corner
// goes to tuck or untuck it, whether a screen point counts as over it, and
// where the history window and the panel open.
namespace vantrell {

// Whether the window sits at a free monitor edge; the "EnableEdgeHide"
// setting when its geometry cannot be read. Kept for the hide policy.
bool refresh_edge_facts(const Host& host);

// Where the window's top-left corner goes so that one pixel of its frame
// stays on the monitor; none when it is not at a free edge.
std::optional<DockPoint> edge_tuck_position(const Host& host);
// Where it goes to lie inside the work area again.
std::optional<DockPoint> edge_untuck_position(const Host& host);

bool pointer_over_clipboard_window(const Host& host, std::int32_t x, std::int32_t y);

// The one-shot location (taken once) or the configured one; an unreadable
// one-shot location gives none, an unreadable configured one
// MouseRightBottom.
std::optional<ShowWindowLocation> clipboard_show_location(const Host& host);
std::optional<platform::Point> clipboard_show_placement(const Host& host, double width, double height);

// The history window's next one-shot location for a run: "NA" for an
// automatic run, the keyboard trigger's location for a keyboard trigger,
// else the configured one.
void set_position_override_for_context(const Host& host, const std::optional<RunActionContext>& context);

ShowWindowLocation panel_show_location(const Host& host);

struct PanelShowTrigger {
  bool keep_position = false;
  std::uint8_t kind = 0;
};
void set_panel_show_location(const Host& host, std::optional<PanelShowTrigger> trigger);

}  // namespace vantrell
