#include "ui/history/history_item_command.h"

#include <algorithm>

#include "ui/history/history_page.h"
#include "ui/history/history_removal.h"
#include "ui/history/view_support.h"

namespace vantrell::ui {

namespace {

// What a started operation must still find for its result to count.
struct StalenessToken {
  std::uint64_t query_generation = 0;
  std::uint64_t list_reset = 0;
  std::uint64_t operation = 0;
  std::optional<std::string> error_copy;

  bool holds(const ClipboardPreview& view) const {
    return view.query_generation == query_generation && view.owner_number == list_reset &&
           view.item_command_seq == operation && view.status_text == error_copy;
  }
};

// The background step (a named functor: lambdas with captures made inside a
// coroutine miscompile with this compiler).
struct ActionJob {
  std::shared_ptr<HistoryHost> host;
  std::function<Result<json::Value>(HistoryHost&)> call;
  Result<json::Value> operator()() const { return call(*host); }
};

struct ActionTask {
  ActionJob job;
  StalenessToken token;
  bool requery = false;
};

void finish_history_action(const WeakEntity<ClipboardPreview>& self, const AsyncApp& async,
                           Result<json::Value> result, const ActionTask& task) {
  async.update(self, [&](ClipboardPreview& view, Context<ClipboardPreview>& cx) {
    if (view.exiting || view.favorites_tab_active || !task.token.holds(view)) return;
    if (!result) {
      view.status_text = result.error().message;
    } else {
      view.status_text.reset();
      if (task.requery) run_history_search(view, kSearchDebounce, cx);
    }
    cx.notify();
  });
}

Task<void> history_action_task(WeakEntity<ClipboardPreview> self, AsyncApp async, ActionTask task) {
  Task<Result<json::Value>> work = async.background_spawn(task.job);
  Result<json::Value> result = co_await work;
  finish_history_action(self, async, std::move(result), task);
}

json::Value id_array(const std::vector<std::string>& ids) {
  json::Array array;
  for (const std::string& id : ids) array.push_back(id);
  return json::Value(std::move(array));
}

// {"id", "ids", "sourceHandle"}.
json::Value single_form(const std::string& id, const std::vector<std::string>& ids, platform::Hwnd window) {
  json::Object params;
  params.push_back("id", id);
  params.push_back("ids", id_array(ids));
  params.push_back("sourceHandle", window);
  return json::Value(std::move(params));
}

// {"ids", "mode": "selection", "sourceHandle"}.
json::Value selection_form(const std::vector<std::string>& ids, platform::Hwnd window) {
  json::Object params;
  params.push_back("ids", id_array(ids));
  params.push_back("mode", "selection");
  params.push_back("sourceHandle", window);
  return json::Value(std::move(params));
}

bool has_row(const ClipboardPreview& view, const std::string& id) {
  return std::any_of(view.rows().begin(), view.rows().end(), [&](const auto& row) { return row.item.id == id; });
}

}  // namespace

std::vector<std::string> selected_history_ids(const ClipboardPreview& view) {
  if (!view.selected_ids.empty() || view.selected_id.empty()) return view.selected_ids;
  return {view.selected_id};
}

void select_history_row(ClipboardPreview& view, std::size_t index) {
  if (index >= view.rows().size()) return;
  view.selected_id = view.rows()[index].item.id;
  view.selected_ids = {view.selected_id};
  view.selection_anchor = index;
}

bool history_operation_allowed(const ClipboardPreview& view, const App& app) {
  return !list_input_blocked(view, app) && !view.design_preview && !view.selected_id.empty() &&
         has_row(view, view.selected_id) && view.applied_generation == view.query_generation;
}

Result<json::Value> toggle_pins(HistoryHost& host, const std::vector<std::string>& ids) {
  for (const std::string& id : ids) {
    json::Object params;
    params.push_back("id", id);
    VANTRELL_TRY(host.history_request("clip.items.pin.toggle", json::Value(std::move(params))));
  }
  json::Object ok;
  ok.push_back("ok", true);
  return json::Value(std::move(ok));
}

void run_history_action(ClipboardPreview& view, HistoryAction action, Context<ClipboardPreview>& cx) {
  const auto* host = std::get_if<std::shared_ptr<HistoryHost>>(&view.source);
  if (host == nullptr || !*host) return;
  ++view.item_command_seq;
  ActionTask task{ActionJob{*host, std::move(action.call)},
                  StalenessToken{view.query_generation, view.owner_number, view.item_command_seq, view.status_text},
                  action.requery};
  cx.spawn([task = std::move(task)](WeakEntity<ClipboardPreview> self, AsyncApp async) mutable {
      return history_action_task(std::move(self), async, std::move(task));
    }).detach();
}

void run_selected_item_command(ClipboardPreview& view, std::string_view name,
                               const std::optional<SurfaceSessionTicket>& ticket, Context<ClipboardPreview>& cx) {
  if (!history_operation_allowed(view, cx.app())) return;
  if (name == "delete") {
    delete_history_items(view, selected_history_ids(view), cx);
    return;
  }
  if (name == "paste" && view.loading) return;
  HistoryHost* host = view.host();
  const std::string current = view.selected_id;
  const platform::Hwnd window = host->clipboard_window_handle();
  const std::vector<std::string> ids = selected_history_ids(view);

  HistoryAction action;
  if (name == "paste") {
    auto capture = host->prepare_clipboard_paste_target(ticket);
    if (!capture) {
      ++view.item_command_seq;
      view.status_text = capture.error().message;
      cx.notify();
      return;
    }
    if (ids.size() < 2) {
      action.call = [params = single_form(current, ids, window), capture = std::move(*capture)](HistoryHost& h) {
        return h.paste_clip_item(params, capture);
      };
    } else {
      action.call = [params = selection_form(ids, window), capture = std::move(*capture)](HistoryHost& h) {
        return h.paste_clip_items(params, capture, false);
      };
    }
  } else if (name == "copy") {
    auto capture = host->capture_clipboard_action_request(ticket);
    if (!capture) {
      ++view.item_command_seq;
      view.status_text = capture.error().message;
      cx.notify();
      return;
    }
    action.call = [params = single_form(current, ids, window), capture = std::move(*capture)](HistoryHost& h) {
      return h.native_copy_items_request(params, capture);
    };
  } else if (name == "pin") {
    action.call = [ids](HistoryHost& h) { return toggle_pins(h, ids); };
    action.requery = true;
  } else {
    action.call = [](HistoryHost&) -> Result<json::Value> { return fail(Error::other(std::string(kUnknownOperation))); };
  }
  run_history_action(view, std::move(action), cx);
  cx.notify();
}

}  // namespace vantrell::ui
