#include "core/search/host/launcher_host_registration.h"

#include "core/host/automation_action.h"
#include "core/host/external_open.h"
#include "core/search/host/host_pickers.h"
#include "core/search/host/launcher_host_part.h"
#include "core/search/host/paste_options.h"

namespace vantrell::search {

namespace {

// The host's own effects. The favourites panel and opening file items
// belong to services the program does not have yet; their members stay
// empty and an invocation answers so.
std::shared_ptr<const LauncherEffects> host_effects() {
  auto effects = std::make_shared<LauncherEffects>();
  effects->paste_item_into_target = [](const Host& host, const ClipRecord& record, const PasteTarget& target,
                                       const LauncherGuard& guard) -> EffectResult {
    if (auto check = guard(); !check) return check;
    PasteRequest request = paste_options_snapshot(host);
    request.target = target;
    if (auto pasted = paste_record_into_target(host, request, record); !pasted) {
      return std::unexpected(pasted.error().message);
    }
    return {};
  };
  effects->run_automation_action = [](const Host& host, std::string_view action_id, std::string_view parameter,
                                      const LauncherGuard& guard) -> EffectResult {
    return run_automation_action(host, action_id, parameter, [guard]() -> std::optional<std::string> {
      if (auto check = guard(); !check) return check.error();
      return std::nullopt;
    });
  };
  effects->open_external_target = [](const Host& host, std::string_view target,
                                     const LauncherGuard& guard) -> EffectResult {
    return open_external_target(host, target, [guard]() -> TextResult { return guard(); });
  };
  return effects;
}

}  // namespace

void register_launcher_host(HostRegistrations& registrations) {
  registrations.state_parts.push_back(HostStatePartFactory{std::type_index(typeid(LauncherHostState)), [] {
                                                             auto part = std::make_shared<LauncherHostState>();
                                                             part->effects = host_effects();
                                                             return std::static_pointer_cast<void>(part);
                                                           }});
  registrations.services.request_handlers.emplace("clip.ui.pickFiles", pick_files_request);
  registrations.services.request_handlers.emplace("clip.ui.pickDirectories", pick_directories_request);
}

}  // namespace vantrell::search
