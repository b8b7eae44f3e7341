#include "ui/history/live_history_host.h"

#include <atomic>

#include "core/json/json_writer.h"
#include "core/input/active_window.h"
#include "core/paste/host/paste_executors.h"
#include "core/paste/host/surface_command_queue.h"
#include "core/requests/dispatch_host_request.h"
#include "core/requests/paste_requests.h"

namespace vantrell::ui {

namespace {

// A reply's error as the window shows it: the handler's text, its
// conflict prefix kept.
Error reply_error(const HostReply& reply) {
  if (!reply.error) return Error::other("The host gave no answer.");
  if (reply.error->code == "WRITE_CONFLICT") return Error::other("WRITE_CONFLICT:" + reply.error->message);
  return Error::other(reply.error->message);
}

// The clipboard window's session as the captures see it, read in one hold
// of the host lock; none when the host keeps no surfaces.
struct WindowSession {
  platform::Hwnd window = 0;
  std::string input_session_id;
  std::uint64_t generation = 0;
  bool usable = false;
};

WindowSession window_session(const Host& host) {
  WindowSession session;
  if (!host.shared) return session;
  auto state = lock_host_state(*host.shared);
  const SurfaceCommandState* s = state->parts.find<SurfaceCommandState>();
  if (s == nullptr) return session;
  session.window = s->windows.clipboard;
  session.input_session_id = s->command_instance_id;
  session.generation = s->clipboard_epoch.show_count;
  // Shown, in front of the user's eyes, and not behind a dialog, a menu, the
  // editor or the quick-paste overlay. A window the host's window registry
  // does not manage (the program shows its root window itself) answers
  // for itself: only the input session counts.
  const bool managed = s->windows.clipboard != 0;
  session.usable = !s->view_dialog_open && !s->view_overlay_open && !s->is_clipboard_editing &&
                   !s->flags.quick_paste_shown &&
                   (!managed || (s->flags.clipboard_shown && !s->flags.clipboard_folded && !s->flags.clipboard_edge_hidden));
  return session;
}

// A ticket that came with a forwarded key belongs to the clipboard window.
bool ticket_fits(const std::optional<SurfaceSessionTicket>& ticket, const WindowSession& now) {
  return !ticket || ticket->owner_window == 0 || ticket->owner_window == now.window;
}

class LiveHistoryHost final : public HistoryHost {
 public:
  explicit LiveHistoryHost(Host host) : host_(std::move(host)) {}

  Result<ListResponse> request_history_page(const HistoryListFilter& filter, std::string_view query,
                                            std::uint64_t skip, std::uint64_t take) override {
    auto result = call("clip.items.search",
                       build_history_list_params(filter, query, skip, take, kHistoryWindowSession));
    if (!result) return fail(std::move(result.error()));
    return list_response_from_value(*result, query);
  }

  // Settings and categories the host does not serve yet read as empty.
  Result<json::Value> clip_config() override { return optional_call("clip.config.get", json::Object()); }
  Result<json::Value> filter_items() override { return optional_call("clip.filters.get", json::Array()); }

  void hide_clipboard_window() override { (void)call("clip.window.hide", json::Value()); }

  void set_history_view_attached(bool) override {}
  void set_clipboard_search_active(bool) override {}
  void cancel_pending_show_commands() override {}

  json::Value clipboard_host_state() override {
    json::Object state;
    if (host_.shared) {
      auto guard = lock_host_state(*host_.shared);
      state.push_back("isCollapsed", guard->collapsed);
    }
    return json::Value(std::move(state));
  }

  Result<json::Value> host_window_command(std::string_view command, bool) override {
    return fail(Error::other("NOT_SUPPORTED: " + std::string(command) + " is not available yet."));
  }

  std::optional<json::Value> clear_keyboard_focus_request() override { return std::nullopt; }

  platform::Hwnd clipboard_window_handle() override { return window_session(host_).window; }

  Result<HistoryPasteCapture> prepare_clipboard_paste_target(const std::optional<SurfaceSessionTicket>& ticket) override {
    const WindowSession now = window_session(host_);
    if (!ticket_fits(ticket, now)) return fail(Error::other(std::string(kStalePasteSession)));
    HistoryPasteCapture capture;
    capture.ticket = ticket;
    capture.clipboard_window = now.window;
    capture.input_session_id = now.input_session_id;
    capture.surface_generation = now.generation;
    VANTRELL_ASSIGN_OR_RETURN(capture.target, paste_target(now));
    VANTRELL_TRY(check_paste_session(capture));
    return capture;
  }

  Result<HistoryClipboardActionCapture> capture_clipboard_action_request(
      const std::optional<SurfaceSessionTicket>& ticket) override {
    const WindowSession now = window_session(host_);
    if (!ticket_fits(ticket, now) || !now.usable) return fail(Error::other(std::string(kStaleActionSession)));
    return HistoryClipboardActionCapture{ticket, now.window, now.input_session_id};
  }

  Result<json::Value> paste_clip_item(const json::Value& params, const HistoryPasteCapture& capture) override {
    VANTRELL_TRY(check_paste_session(capture));
    return clip_items_paste(host_, params, capture.target);
  }

  Result<json::Value> paste_clip_items(const json::Value& params, const HistoryPasteCapture& capture,
                                       bool plain_text) override {
    VANTRELL_TRY(check_paste_session(capture));
    return plain_text ? clip_items_paste_plain_text(host_, params) : clip_items_paste_batch(host_, params);
  }

  Result<json::Value> native_copy_items_request(const json::Value& params,
                                                const HistoryClipboardActionCapture& capture) override {
    const WindowSession now = window_session(host_);
    if (now.window != capture.clipboard_window || now.input_session_id != capture.input_session_id) {
      return fail(Error::other(std::string(kStaleActionSession)));
    }
    return clip_items_copy(host_, params);
  }

  Result<json::Value> history_request(std::string_view method, json::Value params) override {
    return call(method, std::move(params));
  }
  bool host_has_pending_work() override { return false; }
  std::optional<Nanos> pending_timer_remaining() override { return std::nullopt; }

 private:
  // The program the user works in. A window the host does not manage has
  // no remembered target of its own: the newest window of another program
  // the foreground tracking saw stands in for it.
  Result<PasteTarget> paste_target(const WindowSession& now) {
    auto target = external_paste_target(host_);
    if (target || now.window != 0) return target;
    const DesktopIo io = host_desktop_io(host_);
    for (platform::Hwnd window : active_window_tracker().foreground_event_history()) {
      if (auto candidate = verify_paste_target(io, window)) return candidate;
    }
    return target;
  }

  // The session is current while the window, its input session and its
  // show count are the captured ones and the window is still usable.
  Status check_paste_session(const HistoryPasteCapture& capture) {
    const WindowSession now = window_session(host_);
    if (!now.usable || now.window != capture.clipboard_window || now.input_session_id != capture.input_session_id ||
        now.generation != capture.surface_generation || !ticket_fits(capture.ticket, now)) {
      return fail(Error::other(std::string(kStalePasteSession)));
    }
    return {};
  }

  Result<json::Value> call(std::string_view method, json::Value params) {
    json::Object body;
    body.push_back("id", "drav-" + std::to_string(++next_id_));
    body.push_back("method", std::string(method));
    body.push_back("params", std::move(params));
    HostReply reply = dispatch_host_request(host_, json::json_to_vec(json::Value(std::move(body))));
    if (!reply.ok || !reply.result) return fail(reply_error(reply));
    return std::move(*reply.result);
  }

  Result<json::Value> optional_call(std::string_view method, json::Value absent) {
    auto result = call(method, json::Value());
    if (!result && result.error().message.starts_with("Unknown method:")) return absent;
    return result;
  }

  Host host_;
  std::atomic<std::uint64_t> next_id_{0};
};

}  // namespace

std::shared_ptr<HistoryHost> make_live_history_host(Host host) { return std::make_shared<LiveHistoryHost>(std::move(host)); }

}  // namespace vantrell::ui
