#include "ui/history/live_history_host.h"

#include <atomic>

#include "core/json/json_writer.h"
#include "core/requests/dispatch_host_request.h"

namespace vantrell::ui {

namespace {

// A reply's error as the window shows it: the handler's text, its
// conflict prefix kept.
Error reply_error(const HostReply& reply) {
  if (!reply.error) return Error::other("The host gave no answer.");
  if (reply.error->code == "WRITE_CONFLICT") return Error::other("WRITE_CONFLICT:" + reply.error->message);
  return Error::other(reply.error->message);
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
  bool host_has_pending_work() override { return false; }
  std::optional<Nanos> pending_timer_remaining() override { return std::nullopt; }

 private:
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
