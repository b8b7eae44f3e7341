#include "core/search/host/launcher_host_registration.h"

#include "core/host/external_open.h"
#include "core/search/host/host_pickers.h"
#include "core/search/host/launcher_host_part.h"

namespace vantrell::search {

namespace {

// The host's own effects. Running automation-host actions, the favourites
// panel and opening file items belong to services the program does not
// have yet; their members stay empty and an invocation answers so.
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
  effects->open_external_target = [](const Host& host, std::string_view target,
                                     const LauncherGuard& guard) -> EffectResult {
    return open_external_target(host, target, [guard]() -> TextResult { return guard(); });
  };
  return effects;
}

}  // namespace

PasteRequest paste_options_from_config(const ClipConfigDto& clip) {
  PasteRequest request;
  request.shift_insert_processes = clip.use_shift_insert_to_paste_proc;
  request.paste_delay_ms = clip.default_paste_delay < 50 ? 50 : clip.default_paste_delay;
  request.append_new_line = clip.paste_with_new_line;
  request.standard_text = clip.standard_paste;
  request.plain_text_only = clip.plain_text_paste_by_default;
  return request;
}

PasteRequest paste_options_snapshot(const Host& host) {
  auto state = lock_host_state(*host.shared);
  return paste_options_from_config(state->config.clip);
}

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
