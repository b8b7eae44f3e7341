#include "core/surfaces/host/fifo_preview_ticket.h"

#include <utility>

#include "core/host/request_params.h"
#include "core/host/runtime_modes.h"
#include "core/paste/host/paste_session_state.h"
#include "core/paste/host/sequential_paste_requests.h"
#include "core/paste/host/sequential_paste_session.h"
#include "core/paste/host/surface_command_queue.h"
#include "core/store/history_records.h"
#include "core/surfaces/host/native_surface_state.h"
#include "platform/desktop.h"

namespace vantrell {

namespace {

std::unexpected<Error> stale() { return fail(Error::other(std::string(kFifoPreviewStaleMessage))); }

// Visible and active as the UI reports it, shown, not folded, without fake
// focus and not editing an item.
bool clipboard_live(const HostState& state, const WindowRegistry& r) {
  return state.clipboard_visible && state.clipboard_window_active && clipboard_shown(r) && !clipboard_folded(r) &&
         !r.windows.fake_focus && !r.surfaces.is_clipboard_editing;
}

std::uint64_t fifo_generation(HostState& state) {
  const SequentialPasteState* session = sequential_paste_state(state);
  return session != nullptr ? session->fifo_generation : 0;
}

bool sequences_equal(const FifoPreviewTicket& ticket, std::optional<std::uint32_t> now) {
  if (!ticket.has_clipboard_sequence) return !now.has_value();
  return now.has_value() && *now == ticket.clipboard_sequence;
}

json::Value ids_json(const std::vector<std::string>& ids) {
  json::Array array;
  for (const std::string& id : ids) array.emplace_back(id);
  return json::Value(std::move(array));
}

}  // namespace

std::optional<std::uint32_t> fifo_clipboard_sequence(const Host& host) {
  if (is_headless_mode(host)) return std::nullopt;
  return host.shared->desktop->clipboard->sequence_number();
}

bool fifo_preview_ticket_matches_locked(HostState& state, const WindowRegistry& r, const FifoPreviewTicket& ticket,
                                        std::optional<std::uint32_t> clipboard_sequence, std::uintptr_t host) {
  if (!clipboard_live(state, r)) return false;
  const bool popup_open = r.surfaces.popup.open;
  const std::uint64_t session_id = popup_open ? r.surfaces.popup.id : 0;
  const std::optional<std::string> owner =
      popup_open ? std::optional<std::string>(r.surfaces.popup.owner) : std::nullopt;
  const platform::Hwnd session_window = popup_open ? r.surfaces.popup_window : 0;
  if (ticket.show_count != r.surfaces.clipboard_epoch.show_count ||
      ticket.reset_count != r.surfaces.clipboard_epoch.key_reset_count || ticket.session_id != session_id ||
      ticket.session_window != session_window || ticket.fifo_generation != fifo_generation(state) ||
      ticket.host != host || ticket.clipboard_window != r.surfaces.windows.clipboard) {
    return false;
  }
  if (ticket.owner != owner) return false;
  if (!sequences_equal(ticket, clipboard_sequence)) return false;
  return ticket.session_id != 0 && ticket.clipboard_window != 0 && ticket.owner == kClipboardLabel &&
         ticket.clipboard_window == ticket.session_window;
}

Result<FifoPreviewTicket> open_fifo_preview_ticket(const Host& host, std::uint64_t lease,
                                                   platform::Hwnd clipboard_window) {
  const auto sequence = fifo_clipboard_sequence(host);
  auto state = lock_host_state(*host.shared);
  auto r = window_registry(*state);
  if (!r) return stale();
  FifoPreviewTicket ticket;
  ticket.has_clipboard_sequence = sequence.has_value();
  ticket.clipboard_sequence = sequence.value_or(0);
  ticket.host = host_identity(host);
  ticket.clipboard_window = clipboard_window;
  ticket.show_count = r->surfaces.clipboard_epoch.show_count;
  ticket.reset_count = r->surfaces.clipboard_epoch.key_reset_count;
  ticket.session_id = lease;
  if (r->surfaces.popup.open) {
    ticket.owner = r->surfaces.popup.owner;
    ticket.session_window = r->surfaces.popup_window;
  }
  ticket.fifo_generation = fifo_generation(*state);
  if (!fifo_preview_ticket_matches_locked(*state, *r, ticket, sequence, ticket.host)) return stale();
  return ticket;
}

Status check_fifo_preview_ticket(const Host& host, const FifoPreviewTicket& ticket) {
  const auto sequence = fifo_clipboard_sequence(host);
  auto state = lock_host_state(*host.shared);
  auto r = window_registry(*state);
  if (!r || !fifo_preview_ticket_matches_locked(*state, *r, ticket, sequence, host_identity(host))) return stale();
  return {};
}

bool fifo_preview_ticket_is_live(const Host& host, const FifoPreviewTicket& ticket) {
  return check_fifo_preview_ticket(host, ticket).has_value();
}

Result<json::Value> preview_fifo_queue(const Host& host, const FifoPreviewTicket& ticket, const json::Value& body) {
  VANTRELL_TRY(check_fifo_preview_ticket(host, ticket));
  auto answer = clip_fifo_preview(host, body);
  if (!answer) return answer;
  VANTRELL_TRY(check_fifo_preview_ticket(host, ticket));
  return answer;
}

Result<json::Value> arm_fifo_from_preview(const Host& host, const FifoPreviewTicket& ticket,
                                          const json::Value& body) {
  VANTRELL_TRY(check_fifo_preview_ticket(host, ticket));
  VANTRELL_ASSIGN_OR_RETURN(std::vector<std::string> ids, collect_fifo_ids(body));

  std::optional<ClipRecord> first;
  {
    const SharedHistoryStore store = store_handle(*host.shared);
    const auto locked = store.lock();
    for (const std::string& id : ids) {
      auto record = get_clip_record(*locked, id);
      if (record) {
        first = std::move(*record);
        break;
      }
      if (record.error().kind != ErrorKind::NotFound) {
        return fail(Error::other(describe_store_error(record.error())));
      }
    }
  }
  VANTRELL_TRY(check_fifo_preview_ticket(host, ticket));
  const std::optional<std::string> next_summary = first ? fifo_item_summary(host, *first) : std::nullopt;

  const auto sequence = fifo_clipboard_sequence(host);
  {
    auto state = lock_host_state(*host.shared);
    auto r = window_registry(*state);
    SequentialPasteState* session = sequential_paste_state(*state);
    if (!r || session == nullptr ||
        !fifo_preview_ticket_matches_locked(*state, *r, ticket, sequence, host_identity(host))) {
      return stale();
    }
    const SteadyTime now = host.shared->clock.steady_now();
    const std::uint64_t generation = arm_fifo_session_locked(*state, *session, ids, now);
    hide_clipboard_surface(r->surfaces, now);
    std::lock_guard cell(ticket.armed->mutex);
    ticket.armed->snapshot = FifoArmedSnapshot{ids, r->surfaces.clipboard_epoch.show_count,
                                               r->surfaces.clipboard_epoch.key_reset_count, generation};
  }
  show_fifo_next_toast(host);

  json::Object reply;
  reply.push_back("armed", json::Value(true));
  reply.push_back("ids", ids_json(ids));
  reply.push_back("remainingIds", ids_json(ids));
  reply.push_back("remainingCount", json::Value(static_cast<std::int64_t>(ids.size())));
  reply.push_back("totalCount", json::Value(static_cast<std::int64_t>(ids.size())));
  reply.push_back("nextId", json::Value(ids.front()));
  reply.push_back("nextSummary", next_summary ? json::Value(*next_summary) : json::Value());
  return json::Value(std::move(reply));
}

bool fifo_arm_reply_is_current(const Host& host, const FifoPreviewTicket& ticket, const json::Value& reply) {
  std::optional<FifoArmedSnapshot> snapshot;
  {
    std::lock_guard cell(ticket.armed->mutex);
    snapshot = ticket.armed->snapshot;
  }
  if (!snapshot) return false;
  const auto sequence = fifo_clipboard_sequence(host);
  auto state = lock_host_state(*host.shared);
  auto r = window_registry(*state);
  if (!r || host_identity(host) != ticket.host || !reply.is_object()) return false;
  const json::Value* armed = reply.find("armed");
  const json::Value* remaining = reply.find("remainingIds");
  if (armed == nullptr || !armed->is_bool() || !*armed->as_bool()) return false;
  if (remaining == nullptr || !(*remaining == ids_json(snapshot->ids))) return false;
  if (r->surfaces.windows.clipboard != ticket.clipboard_window || !state->clipboard_visible ||
      !state->clipboard_window_active || clipboard_shown(*r) || r->surfaces.popup.open) {
    return false;
  }
  const SequentialPasteState* session = sequential_paste_state(*state);
  if (session == nullptr || r->surfaces.clipboard_epoch.show_count != snapshot->show_count ||
      r->surfaces.clipboard_epoch.key_reset_count != snapshot->reset_count ||
      session->fifo_generation != snapshot->fifo_generation || !session->fifo_ids ||
      *session->fifo_ids != snapshot->ids) {
    return false;
  }
  return sequences_equal(ticket, sequence);
}

}  // namespace vantrell
