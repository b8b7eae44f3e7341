#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "core/base/error.h"
#include "core/host/host.h"
#include "core/json/json_value.h"
#include "core/records/run_action_request.h"
#include "core/search/launcher_records.h"
#include "core/verbs/verb.h"

// What running a verb needs from subsystems that are not the verb runner's
// own: the launcher box, the cloud-sync report, the main window's route and
// the handlers of the window, favourites, paste, collect, panel and menu
// families. The program fills it when it assembles the host; tests record.
// A member left empty is a service that is absent.
namespace vantrell {


struct LauncherBoxState {
  LauncherSearchScope scope = LauncherSearchScope::All;
  bool open = false;
};

using VerbContext = std::optional<RunActionContext>;
template <class V>
using VerbFamilyHandler = std::function<Result<json::Value>(const Host&, const V&, const VerbContext&)>;

struct VerbServices {
  std::function<LauncherBoxState(const Host&)> launcher_box_state;
  // The scope and the window the request came from (0 for none).
  std::function<void(const Host&, LauncherSearchScope scope, std::uint64_t request_window)> show_launcher_box;
  std::function<void(const Host&)> close_launcher_box;
  // The cloud-sync report of one slot (also shows its toast).
  std::function<json::Value(const Host&, std::string_view slot)> cloud_sync_status;
  // Records the route of the main window and queues its show command.
  std::function<void(const Host&, std::string_view route, bool activate)> set_main_route;

  VerbFamilyHandler<verb::Clip> run_clip_verb;
  VerbFamilyHandler<verb::Favor> run_favor_verb;
  VerbFamilyHandler<verb::Paste> run_paste_verb;
  VerbFamilyHandler<verb::Collect> run_collect_verb;
  VerbFamilyHandler<verb::Panel> run_panel_verb;
  VerbFamilyHandler<verb::Menu> run_menu_verb;
};

}  // namespace vantrell
