#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "ui/history/history_host.h"

// An in-memory host for the history view's tests: a list of items served
// by skip and take, every request recorded, and scripted answers.
namespace vantrell::ui::testing {

inline ClipboardItemDto test_item(std::string id, std::string text = {}) {
  ClipboardItemDto item;
  item.id = std::move(id);
  item.display_text = text.empty() ? "text of " + item.id : std::move(text);
  item.title = item.display_text;
  item.summary = item.display_text;
  return item;
}

inline std::vector<ClipboardItemDto> numbered_items(std::size_t count, std::string_view prefix = "id-") {
  std::vector<ClipboardItemDto> items;
  for (std::size_t i = 0; i < count; ++i) items.push_back(test_item(std::string(prefix) + std::to_string(i)));
  return items;
}

inline ListResponse page_of(const std::vector<ClipboardItemDto>& items, std::uint64_t skip, std::uint64_t take) {
  ListResponse page;
  for (std::uint64_t i = skip; i < items.size() && i < skip + take; ++i) {
    page.items.push_back(PreviewListRow{items[i], items[i].display_text, std::nullopt});
  }
  page.total = items.size();
  page.skip = skip;
  page.take = take;
  page.next_skip = skip + page.items.size();
  page.has_more = page.next_skip < items.size();
  return page;
}

struct PageRequest {
  std::string type;
  std::string query;
  std::uint64_t skip = 0;
  std::uint64_t take = 0;
  friend bool operator==(const PageRequest&, const PageRequest&) = default;
};

class FakeHistoryHost final : public HistoryHost {
 public:
  // Serves the answer of a request; the default slices `items`.
  std::function<Result<ListResponse>(const PageRequest&)> answer;

  void set_items(std::vector<ClipboardItemDto> items) {
    std::lock_guard lock(mutex_);
    items_ = std::move(items);
  }
  std::vector<PageRequest> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  void clear_requests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
  }

  Result<ListResponse> request_history_page(const HistoryListFilter& filter, std::string_view query,
                                            std::uint64_t skip, std::uint64_t take) override {
    PageRequest request{filter.type, std::string(query), skip, take};
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
    if (answer) return answer(request);
    std::vector<ClipboardItemDto> matching;
    for (const auto& item : items_) {
      if (query.empty() || item.display_text.find(query) != std::string::npos) matching.push_back(item);
    }
    return page_of(matching, skip, take);
  }
  Result<json::Value> clip_config() override { return config; }
  Result<json::Value> filter_items() override { return json::Value(json::Array()); }
  void hide_clipboard_window() override { ++hide_calls; }
  void set_history_view_attached(bool attached) override { view_attached = attached; }
  void set_clipboard_search_active(bool active) override { search_active.push_back(active); }
  void cancel_pending_show_commands() override { ++cancelled_show_commands; }
  json::Value clipboard_host_state() override { return host_state; }
  Result<json::Value> host_window_command(std::string_view command, bool value) override {
    window_commands.emplace_back(std::string(command), value);
    json::Object state;
    state.push_back(command == "setPinned" ? "isPinned" : "isCollapsed", value);
    return json::Value(std::move(state));
  }
  std::optional<json::Value> clear_keyboard_focus_request() override { return std::nullopt; }

  // Row operations: every call recorded as (name, params); `reply` answers
  // them (success {"ok": true} by default).
  struct Call {
    std::string name;
    json::Value params;
  };
  std::vector<Call> calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  std::vector<std::string> call_names() const {
    std::vector<std::string> out;
    for (const Call& c : calls()) out.push_back(c.name);
    return out;
  }
  void clear_calls() {
    std::lock_guard lock(mutex_);
    calls_.clear();
  }
  platform::Hwnd clipboard_window_handle() override { return window_handle; }
  Result<HistoryPasteCapture> prepare_clipboard_paste_target(const std::optional<SurfaceSessionTicket>& ticket) override {
    record("prepare_clipboard_paste_target", json::Value());
    if (paste_capture_error) return fail(Error::other(*paste_capture_error));
    HistoryPasteCapture capture;
    capture.ticket = ticket;
    capture.clipboard_window = window_handle;
    return capture;
  }
  Result<HistoryClipboardActionCapture> capture_clipboard_action_request(
      const std::optional<SurfaceSessionTicket>& ticket) override {
    record("capture_clipboard_action_request", json::Value());
    if (copy_capture_error) return fail(Error::other(*copy_capture_error));
    return HistoryClipboardActionCapture{ticket, window_handle, {}};
  }
  Result<json::Value> paste_clip_item(const json::Value& params, const HistoryPasteCapture&) override {
    return answer_call("paste_clip_item", params);
  }
  Result<json::Value> paste_clip_items(const json::Value& params, const HistoryPasteCapture&, bool plain) override {
    return answer_call(plain ? "paste_clip_items plain" : "paste_clip_items", params);
  }
  Result<json::Value> native_copy_items_request(const json::Value& params,
                                                const HistoryClipboardActionCapture&) override {
    return answer_call("native_copy_items_request", params);
  }
  Result<json::Value> history_request(std::string_view method, json::Value params) override {
    return answer_call(std::string(method), params);
  }

  std::function<Result<json::Value>(const std::string& name, const json::Value& params)> reply;
  std::optional<std::string> paste_capture_error;
  std::optional<std::string> copy_capture_error;
  platform::Hwnd window_handle = 0x77;

  bool host_has_pending_work() override { return false; }
  std::optional<Nanos> pending_timer_remaining() override { return std::nullopt; }

  json::Value config = json::Value(json::Object());
  json::Value host_state = json::Value(json::Object());
  bool view_attached = false;
  std::vector<bool> search_active;
  int hide_calls = 0;
  int cancelled_show_commands = 0;
  std::vector<std::pair<std::string, bool>> window_commands;

 private:
  void record(std::string name, json::Value params) {
    std::lock_guard lock(mutex_);
    calls_.push_back(Call{std::move(name), std::move(params)});
  }
  Result<json::Value> answer_call(std::string name, const json::Value& params) {
    record(name, params);
    if (reply) return reply(name, params);
    json::Object ok;
    ok.push_back("ok", true);
    return json::Value(std::move(ok));
  }

  std::vector<Call> calls_;
  mutable std::mutex mutex_;
  std::vector<ClipboardItemDto> items_;
  std::vector<PageRequest> requests_;
};

class FakePreviewFixture final : public PreviewFixture {
 public:
  std::vector<ClipboardItemDto> items;
  std::optional<std::string> selected;
  mutable std::vector<PageRequest> requests;

  Result<ListResponse> query_preview_fixture(std::string_view category, std::string_view query, std::uint64_t skip,
                                             std::uint64_t take) const override {
    requests.push_back(PageRequest{std::string(category), std::string(query), skip, take});
    return page_of(items, skip, take);
  }
  std::optional<std::string> selected_id() const override { return selected; }
};

}  // namespace vantrell::ui::testing
