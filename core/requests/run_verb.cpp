#include "core/requests/run_verb.h"

#include <string>

#include "core/base/log.h"
#include "core/base/text.h"
#include "core/host/host_events.h"
#include "core/requests/verb_run_facts.h"
#include "core/verbs/verb_line.h"

namespace vantrell {
namespace {

constexpr std::string_view kLogTarget = "vantrell_core::verbs";
constexpr std::string_view kFavorSyncSlot = "vyx.favor";

template <class F>
void with_facts(const Host& host, F&& change) {
  auto state = lock_host_state(*host.shared);
  if (auto* facts = state->parts.find<VerbRunFacts>()) change(*facts);
}

json::Value ok_with(json::Object extra) { return verb_ok_reply(json::Value(std::move(extra))); }

std::string_view scope_name(LauncherSearchScope scope) {
  switch (scope) {
    case LauncherSearchScope::Favorites:
      return "favorite";
    case LauncherSearchScope::History:
      return "clipboard";
    case LauncherSearchScope::Actions:
      return "action";
    case LauncherSearchScope::All:
      break;
  }
  return "all";
}

LauncherSearchScope scope_of(std::string_view source) {
  const std::string word = text::ascii_lower(text::trim(source));
  if (word == "clip" || word == "history" || word == "clipboard") return LauncherSearchScope::History;
  if (word == "favor" || word == "favorite" || word == "favorites") return LauncherSearchScope::Favorites;
  if (word == "action" || word == "actions") return LauncherSearchScope::Actions;
  return LauncherSearchScope::All;
}

Result<json::Value> run_launcher(const Host& host, const VerbServices& services, const verb::Search& search,
                                 const VerbContext& context) {
  const LauncherBoxState box = services.launcher_box_state ? services.launcher_box_state(host) : LauncherBoxState{};
  if (search.action == ClipAction::None) {
    json::Object extra;
    extra.push_back("action", "none");
    extra.push_back("source", scope_name(box.scope));
    extra.push_back("visible", box.open);
    return ok_with(std::move(extra));
  }
  const auto close = [&] {
    if (services.close_launcher_box) services.close_launcher_box(host);
    return false;
  };
  const auto show = [&] {
    if (services.show_launcher_box) {
      services.show_launcher_box(host, scope_of(search.source), context ? context->target_window_handle : 0);
    }
    return true;
  };
  bool visible = false;
  switch (search.action) {
    case ClipAction::Hide:
    case ClipAction::Stop:
    case ClipAction::Close:
      visible = close();
      break;
    case ClipAction::Toggle:
    case ClipAction::ShowOrHide:
    case ClipAction::StartOrStop:
      visible = box.open ? close() : show();
      break;
    default:
      visible = show();
  }
  json::Object extra;
  extra.push_back("action", clip_action_word(search.action));
  extra.push_back("source", search.source);
  extra.push_back("visible", visible);
  return ok_with(std::move(extra));
}

json::Value cloud_status(const Host& host, const VerbServices& services, std::string_view slot) {
  if (services.cloud_sync_status) return services.cloud_sync_status(host, slot);
  return json::Value();
}

Result<json::Value> run_favor_sync(const Host& host, const VerbServices& services, const verb::FavorSync& sync) {
  json::Object extra;
  extra.push_back("action", sync.action);
  extra.push_back("force", sync.force);
  extra.push_back("cloud", cloud_status(host, services, kFavorSyncSlot));
  return ok_with(std::move(extra));
}

Result<json::Value> run_sync(const Host& host, const VerbServices& services, const verb::Sync& sync) {
  const std::string_view slot = sync.first_arg ? std::string_view(*sync.first_arg) : kFavorSyncSlot;
  json::Value cloud = cloud_status(host, services, slot);
  json::Object extra;
  extra.push_back("action", sync.action);
  extra.push_back("slot", sync.first_arg ? json::Value(*sync.first_arg) : json::Value());
  extra.push_back("all", sync.all);
  extra.push_back("force", sync.force);
  extra.push_back("cloud", std::move(cloud));
  return ok_with(std::move(extra));
}

Result<json::Value> run_setting(const Host& host, const VerbServices& services, const verb::Setting& setting,
                                const VerbContext& context) {
  with_facts(host, [](VerbRunFacts& facts) { facts.last_command_origin = "setting"; });
  const bool activate = !(context && context->is_automatic_run);
  if (services.set_main_route) services.set_main_route(host, setting.route, activate);
  json::Object payload;
  payload.push_back("route", setting.route);
  payload.push_back("page", setting.page);
  notify_host_event(*host.shared, "navigate", std::move(payload));
  json::Object extra;
  extra.push_back("page", setting.page);
  extra.push_back("route", setting.route);
  return ok_with(std::move(extra));
}

Result<json::Value> run_other(const verb::Unknown& other) {
  if (other.verb == "setting") {
    log::target(kLogTarget).warn("Vantrell setting verb: unsupported page (line: {}).", other.line);
  } else {
    log::target(kLogTarget)
        .info("Vantrell verb stub: no handler for verb {} (line: {}). Placeholder until routed in Vantrell.",
              other.verb, other.line);
  }
  return verb_ok_reply(json::Value());
}

// A family whose handler the program did not provide fails rather than
// answering a success for something that never happened.
template <class V>
Result<json::Value> run_family(const VerbFamilyHandler<V>& handler, std::string_view family, const Host& host,
                               const V& verb, const VerbContext& context) {
  if (!handler) return fail(Error::other(std::string(family) + " verb is not available."));
  return handler(host, verb, context);
}

}  // namespace

Result<json::Value> run_verb(const Host& host, const VerbServices& services, std::string_view line,
                             const VerbContext& context) {
  // Before parsing, so that a line that does not parse still records it.
  if (context && context->target_window_handle != 0) {
    with_facts(host, [&](VerbRunFacts& facts) { facts.remembered_target_window = context->target_window_handle; });
  }
  auto parsed = parse_verb_line(line);
  if (auto* error = std::get_if<std::string>(&parsed)) return fail(Error::other(std::move(*error)));
  const Verb& verb = std::get<Verb>(parsed);
  return std::visit(
      [&]<class V>(const V& v) -> Result<json::Value> {
        if constexpr (std::is_same_v<V, verb::Empty>) {
          return verb_ok_reply(json::Value());
        } else if constexpr (std::is_same_v<V, verb::Search>) {
          return run_launcher(host, services, v, context);
        } else if constexpr (std::is_same_v<V, verb::FavorSync>) {
          return run_favor_sync(host, services, v);
        } else if constexpr (std::is_same_v<V, verb::Sync>) {
          return run_sync(host, services, v);
        } else if constexpr (std::is_same_v<V, verb::Setting>) {
          return run_setting(host, services, v, context);
        } else if constexpr (std::is_same_v<V, verb::Unknown>) {
          return run_other(v);
        } else if constexpr (std::is_same_v<V, verb::Clip>) {
          return run_family(services.run_clip_verb, "clip", host, v, context);
        } else if constexpr (std::is_same_v<V, verb::Favor>) {
          return run_family(services.run_favor_verb, "favor", host, v, context);
        } else if constexpr (std::is_same_v<V, verb::Paste>) {
          // The paste verb runs without the caller's context.
          return run_family(services.run_paste_verb, "paste", host, v, VerbContext{});
        } else if constexpr (std::is_same_v<V, verb::Collect>) {
          return run_family(services.run_collect_verb, "collect", host, v, context);
        } else if constexpr (std::is_same_v<V, verb::Panel>) {
          return run_family(services.run_panel_verb, "panel", host, v, context);
        } else {
          static_assert(std::is_same_v<V, verb::Menu>);
          return run_family(services.run_menu_verb, "menu", host, v, context);
        }
      },
      verb);
}

void register_verb_runner(HostRegistrations& registrations, std::shared_ptr<const VerbServices> services) {
  registrations.state_parts.push_back(host_state_part<VerbRunFacts>());
  registrations.services.run_verb = [services](const Host& host, std::string_view line) -> TextResult {
    auto result = run_verb(host, *services, line, std::nullopt);
    if (!result) return std::unexpected(result.error().to_string());
    return {};
  };
}

}  // namespace vantrell
