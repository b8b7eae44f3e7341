#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/json_value.h"
#include "core/paste/paste_target.h"
#include "core/records/clip_record.h"

namespace vantrell {
struct Host;
}

// What an invocation of a launcher row does to the outside world, through
// the services that own it: pasting, running an automation-host action,
// showing the favourites panel, opening files and links. Each consults the
// guard right before it acts. A member left empty answers that the service
// is not available.
namespace vantrell::search {

using LauncherGuard = std::function<std::expected<void, std::string>()>;
using EffectResult = std::expected<void, std::string>;

struct LauncherEffects {
  std::function<EffectResult(const Host&, const ClipRecord& prepared, const PasteTarget& target,
                             const LauncherGuard& guard)>
      paste_item_into_target;
  std::function<EffectResult(const Host&, std::string_view action_id, std::string_view parameter,
                             const LauncherGuard& guard)>
      run_automation_action;
  // Shows the panel at the favourite or folder; `check` runs under the host
  // lock and a failure leaves everything unchanged.
  std::function<EffectResult(const Host&, const json::Value& params, const LauncherGuard& check)> panel_show;
  std::function<EffectResult(const Host&, const std::vector<std::string>& paths,
                             const std::optional<PasteTarget>& target, const LauncherGuard& guard)>
      execute_external_file_items;
  std::function<EffectResult(const Host&, std::string_view target, const LauncherGuard& guard)> open_external_target;
  // The paste gate: "no paste hook installed" runs the guard.
  std::function<EffectResult(const Host&, const LauncherGuard& guard)> paste_gate_check;
};

}  // namespace vantrell::search
