#include "core/requests/clip_verb.h"

#include <utility>

#include "core/base/text.h"
#include "core/host/host_events.h"
#include "core/model/dismiss_behavior.h"
#include "core/paste/host/surface_command_queue.h"
#include "core/paste/host/surface_dismissal.h"

namespace vantrell {

namespace {

template <class Change>
void with_window_facts(const Host& host, Change change) {
  auto state = lock_host_state(*host.shared);
  if (auto* facts = state->parts.find<ClipboardWindowFacts>()) change(*facts);
}

// Command 7: the UI reads the history window's state again.
void queue_state_refresh(HostState& state, SteadyTime now, bool only_into_empty_queue) {
  SurfaceCommandState* surfaces = state.parts.find<SurfaceCommandState>();
  if (surfaces == nullptr) return;
  if (only_into_empty_queue && !surfaces->queue.empty()) return;
  post_surface_command(*surfaces, SurfaceCommand::of(SurfaceCommandCode::ChromeStateChanged), false, now);
}

json::Object ok_object(ClipAction action) {
  json::Object result;
  result.push_back("ok", true);
  result.push_back("action", std::string(clip_action_word(action)));
  return result;
}

void notify_host_show(const Host& host, const verb::Clip& clip) {
  json::Object payload;
  payload.push_back("tab", clip.tab);
  payload.push_back("focusSearch", clip.focus_search);
  notify_host_event(*host.shared, "hostShow", json::Value(std::move(payload)));
}

}  // namespace

void set_clipboard_window_route(const Host& host, std::string_view tab, bool focus_search) {
  auto state = lock_host_state(*host.shared);
  std::string route = tab.size() == 5 && text::ascii_lower(tab) == "favor" ? "/favorites" : "/clipboard";
  if (focus_search || !state->config.clip.enable_no_focus_mode) route += "?focusSearch=1";
  if (auto* facts = state->parts.find<ClipboardWindowFacts>()) facts->window_routes.insert_or_assign("clipboard", route);
}

void set_clip_monitor_enabled(const Host& host, bool enabled) {
  auto state = lock_host_state(*host.shared);
  if (auto* facts = state->parts.find<ClipboardWindowFacts>()) facts->clip_monitor_on = enabled;
  state->capture_settings.clip_monitor_on->store(enabled);
  queue_state_refresh(*state, host.shared->clock.steady_now(), false);
}

Result<json::Value> run_clip_verb(const Host& host, const ClipWindowServices& services, const verb::Clip& clip,
                                  const VerbContext& context) {
  const bool automatic_run = context && context->is_automatic_run;
  std::optional<PasteTarget> target;
  if (context && context->target_window_handle != 0) target = PasteTarget{context->target_window_handle, 0};

  if (clip.pin != PinMode::Unchanged) {
    with_window_facts(host, [&](ClipboardWindowFacts& facts) {
      facts.pinned = clip.pin == PinMode::On ? true : clip.pin == PinMode::Off ? false : !facts.pinned;
    });
  }
  if (!clip.location.empty()) {
    with_window_facts(host, [&](ClipboardWindowFacts& facts) { facts.position_override = clip.location; });
  } else if (automatic_run) {
    with_window_facts(host, [](ClipboardWindowFacts& facts) { facts.position_override = "NA"; });
  }
  bool fold = clip.fold;
  if (!fold) {
    const auto state = lock_host_state(*host.shared);
    fold = parse_dismiss_behavior(state->config.clip.dismiss_behavior) == DismissBehavior::Fold;
  }

  json::Value result;
  switch (clip.action) {
    case ClipAction::None: {
      json::Object object = ok_object(clip.action);
      object.push_back("pin", std::string(pin_mode_word(clip.pin)));
      result = json::Value(std::move(object));
      break;
    }
    case ClipAction::Show: {
      set_clipboard_window_route(host, clip.tab, clip.focus_search);
      if (services.show_clipboard_window) services.show_clipboard_window(host, automatic_run, target);
      notify_host_show(host, clip);
      json::Object object = ok_object(clip.action);
      object.push_back("tab", clip.tab);
      object.push_back("focusSearch", clip.focus_search);
      object.push_back("fold", fold);
      result = json::Value(std::move(object));
      break;
    }
    case ClipAction::Hide:
    case ClipAction::Close: {
      VANTRELL_ASSIGN_OR_RETURN(result, clip_window_hide(host, json::Value()));
      break;
    }
    case ClipAction::Toggle:
    case ClipAction::ShowOrHide: {
      const bool shown =
          services.toggle_clipboard_window && services.toggle_clipboard_window(host, fold, automatic_run, target);
      if (shown) {
        set_clipboard_window_route(host, clip.tab, clip.focus_search);
        notify_host_show(host, clip);
      }
      json::Object object = ok_object(clip.action);
      object.push_back("tab", clip.tab);
      object.push_back("focusSearch", clip.focus_search);
      object.push_back("fold", fold);
      object.push_back("shown", shown);
      result = json::Value(std::move(object));
      break;
    }
    case ClipAction::Start:
    case ClipAction::Stop:
    case ClipAction::StartOrStop: {
      bool enabled = clip.action == ClipAction::Start;
      if (clip.action == ClipAction::StartOrStop) {
        bool current = true;
        with_window_facts(host, [&](ClipboardWindowFacts& facts) { current = facts.clip_monitor_on; });
        enabled = !current;
      }
      set_clip_monitor_enabled(host, enabled);
      json::Object object = ok_object(clip.action);
      object.push_back("clipMonitor", enabled);
      result = json::Value(std::move(object));
      break;
    }
    case ClipAction::Handle: {
      pause_clipboard_capture(host);
      result = json::Value(ok_object(clip.action));
      break;
    }
  }

  if (clip.pin != PinMode::Unchanged) {
    auto state = lock_host_state(*host.shared);
    queue_state_refresh(*state, host.shared->clock.steady_now(), true);
  }
  return result;
}

VerbFamilyHandler<verb::Clip> clip_verb_handler(ClipWindowServices services) {
  return [services = std::move(services)](const Host& host, const verb::Clip& clip, const VerbContext& context) {
    return run_clip_verb(host, services, clip, context);
  };
}

void register_clip_verb(HostRegistrations& registrations) {
  registrations.state_parts.push_back(host_state_part<ClipboardWindowFacts>());
}

}  // namespace vantrell
