#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/base/clock.h"
#include "core/base/error.h"
#include "core/json/json_value.h"
#include "core/paste/paste_target.h"
#include "core/surfaces/surface_session_ticket.h"
#include "platform/desktop_types.h"
#include "ui/history/list_page.h"

// What the history window asks of the core host, and the design fixture it
// runs on instead in the design preview. The view holds one of the two as
// its source; tests bind fakes.
namespace vantrell::ui {

// What a paste chosen in the window captured while the user looked at the
// list: the window's input session and the window that will receive the
// paste. The host checks it again before it pastes; a session that moved
// on in between refuses the paste.
struct HistoryPasteCapture {
  std::optional<SurfaceSessionTicket> ticket;
  platform::Hwnd clipboard_window = 0;
  PasteTarget target;
  std::string input_session_id;
  std::uint64_t surface_generation = 0;
  friend bool operator==(const HistoryPasteCapture&, const HistoryPasteCapture&) = default;
};

// What a copy (and the other clipboard actions of the window) captured: the
// session the action belongs to.
struct HistoryClipboardActionCapture {
  std::optional<SurfaceSessionTicket> ticket;
  platform::Hwnd clipboard_window = 0;
  std::string input_session_id;
  friend bool operator==(const HistoryClipboardActionCapture&, const HistoryClipboardActionCapture&) = default;
};

// The host's side of the history window. `request_history_page` runs on the
// background executor and must be safe to call from any thread; the others
// run on the UI thread. Errors carry the text the window shows, unchanged.
class HistoryHost {
 public:
  virtual ~HistoryHost() = default;

  // One page of "clip.items.search" (take at most 500).
  virtual Result<ListResponse> request_history_page(const HistoryListFilter& filter, std::string_view query,
                                                    std::uint64_t skip, std::uint64_t take) = 0;
  // "clip.config.get": the clipboard settings object.
  virtual Result<json::Value> clip_config() = 0;
  // "clip.filters.get": the configured category records.
  virtual Result<json::Value> filter_items() = 0;
  // "clip.window.hide"; the answer is not read.
  virtual void hide_clipboard_window() = 0;

  // Host window flags of the clipboard window.
  virtual void set_history_view_attached(bool attached) = 0;
  virtual void set_clipboard_search_active(bool active) = 0;
  virtual void cancel_pending_show_commands() = 0;
  // The clipboard window's host state ("isPinned", "isCollapsed", …).
  virtual json::Value clipboard_host_state() = 0;
  // A window command for the clipboard window ("setPinned", …); the new
  // state record or the failure.
  virtual Result<json::Value> host_window_command(std::string_view command, bool value) = 0;
  // Takes and clears the pending keyboard-focus request of the window.
  virtual std::optional<json::Value> clear_keyboard_focus_request() = 0;

  // The row operations. The captures run on the UI thread; the rest on the
  // background executor, safe from any thread.
  virtual platform::Hwnd clipboard_window_handle() = 0;
  // The paste target and input session of a paste starting now; `ticket`
  // is the binding of a forwarded key, none for the window's own keys.
  virtual Result<HistoryPasteCapture> prepare_clipboard_paste_target(const std::optional<SurfaceSessionTicket>& ticket) = 0;
  virtual Result<HistoryClipboardActionCapture> capture_clipboard_action_request(
      const std::optional<SurfaceSessionTicket>& ticket) = 0;
  // {"id", "ids", "sourceHandle"}: pastes the item "id".
  virtual Result<json::Value> paste_clip_item(const json::Value& params, const HistoryPasteCapture& capture) = 0;
  // {"ids", "mode", "sourceHandle"}: pastes the items in sequence.
  virtual Result<json::Value> paste_clip_items(const json::Value& params, const HistoryPasteCapture& capture,
                                               bool plain_text) = 0;
  // {"id", "ids", "sourceHandle"}: places the items of "ids" on the clipboard.
  virtual Result<json::Value> native_copy_items_request(const json::Value& params,
                                                        const HistoryClipboardActionCapture& capture) = 0;
  // A named request ("clip.items.pin.toggle", "clip.items.delete",
  // "clip.pinOverlay.status.get", ...).
  virtual Result<json::Value> history_request(std::string_view method, json::Value params) = 0;

  // For the host-event loop's wake-up plan.
  virtual bool host_has_pending_work() = 0;
  virtual std::optional<Nanos> pending_timer_remaining() = 0;
};

// The design preview's built-in rows, until the fixture of the design tools
// exists; tests feed it.
class PreviewFixture {
 public:
  virtual ~PreviewFixture() = default;
  // Rows of a fixture category ("all", "text", "top", …) matching `query`.
  virtual Result<ListResponse> query_preview_fixture(std::string_view category, std::string_view query,
                                                     std::uint64_t skip, std::uint64_t take) const = 0;
  // The row the fixture selects, when it names one.
  virtual std::optional<std::string> selected_id() const = 0;
};

using HistorySource = std::variant<std::shared_ptr<HistoryHost>, std::shared_ptr<const PreviewFixture>>;

inline HistoryHost* live_host(const HistorySource& source) {
  const auto* host = std::get_if<std::shared_ptr<HistoryHost>>(&source);
  return host ? host->get() : nullptr;
}

}  // namespace vantrell::ui

namespace vantrell::ui {

// A design fixture without rows: the design preview until the built-in
// fixture exists, and views whose host offers no history.
std::shared_ptr<const PreviewFixture> empty_preview_fixture();

}  // namespace vantrell::ui
