#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/host/host.h"
#include "core/host/host_registrations.h"
#include "core/json/json_value.h"
#include "core/paste/paste_target.h"
#include "core/requests/verb_services.h"
#include "core/verbs/verb.h"

// The `clip` verb: shows, hides, toggles, pins and folds the history window,
// sets its route and switches clipboard capture.
namespace vantrell {

// Facts of the history window that the window commands keep; one part of the
// host state, behind the host lock.
struct ClipboardWindowFacts {
  bool pinned = false;
  // Taken by the next placement of the window in place of the configured
  // position.
  std::optional<std::string> position_override;
  // Window label to route ("clipboard" -> "/clipboard?focusSearch=1").
  std::map<std::string, std::string, std::less<>> window_routes;
  // The host's own copy of the capture switch.
  bool clip_monitor_on = true;
};

// What the window registry does for these commands; an empty member is an
// absent service and is skipped (a toggle then reports that it showed
// nothing).
struct ClipWindowServices {
  // Shows the history window (an automatic run only unfolds a hidden one).
  std::function<void(const Host&, bool automatic_run, std::optional<PasteTarget> target)> show_clipboard_window;
  // Shows, folds or hides the window by its state; whether it showed it.
  std::function<bool(const Host&, bool fold, bool automatic_run, std::optional<PasteTarget> target)>
      toggle_clipboard_window;
};

// Stores the history window's route: "/favorites" for the tab "favor" (any
// letter case), else "/clipboard"; "?focusSearch=1" is appended unless
// no-focus mode is on and no search focus was asked for.
void set_clipboard_window_route(const Host& host, std::string_view tab, bool focus_search);

// Switches clipboard capture and asks the UI to read the window state again.
void set_clip_monitor_enabled(const Host& host, bool enabled);

Result<json::Value> run_clip_verb(const Host& host, const ClipWindowServices& services, const verb::Clip& clip,
                                  const VerbContext& context);

// The handler for the verb services' clip family.
VerbFamilyHandler<verb::Clip> clip_verb_handler(ClipWindowServices services);

// Adds the history window's facts to the host state.
void register_clip_verb(HostRegistrations& registrations);

}  // namespace vantrell
