// The program's own clipboard content on the real desktop: the bridge owns
// CLIPBOARD and answers readers, in INCR chunks for large data.

#include <cstring>

#include "platform/x11/x11_bridge_state.h"

namespace vantrell::platform::x11 {

namespace {

// A reader that stops taking chunks is given up after this long.
constexpr auto kOutgoingStepLimit = std::chrono::seconds(10);

}  // namespace

void Bridge::State::offer_program_clipboard() {
  {
    std::lock_guard g(mu);
    offered_sequence = program_content_sequence;
  }
  // The program's content as it is now (a later change posts another offer).
  if (session->clipboard_owner_pid() != session->own_pid()) return;
  auto targets = targets_from_clipboard(session->clipboard_contents(), [this](std::string_view windows_path) {
    auto host = fs->host_path(windows_path);
    return host ? std::optional<std::string>(*host) : std::nullopt;
  });
  if (targets.empty()) {
    log->debug("the program's clipboard content has no format the real desktop reads");
    return;
  }
  const xcb_timestamp_t now = server_time();
  served = std::move(targets);
  owned_since = now;
  const xcb_atom_t clipboard = atom("CLIPBOARD");
  xcb_set_selection_owner(c, window, clipboard, now);
  auto* reply = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), nullptr);
  owning = reply != nullptr && reply->owner == window;
  std::free(reply);
  if (!owning) {
    log->warn("could not take the X clipboard for the program's content");
    served.clear();
    return;
  }
  std::lock_guard g(mu);
  ++stats.ownerships;
}

void Bridge::State::on_selection_clear(const xcb_selection_clear_event_t& e) {
  if (e.selection != atom("CLIPBOARD") || e.owner != window) return;
  // Another program took the clipboard; transfers already started finish
  // with the data they hold.
  owning = false;
  served.clear();
}

void Bridge::State::on_selection_request(const xcb_selection_request_event_t& e) {
  xcb_selection_notify_event_t reply;
  std::memset(&reply, 0, sizeof reply);
  reply.response_type = XCB_SELECTION_NOTIFY;
  reply.time = e.time;
  reply.requestor = e.requestor;
  reply.selection = e.selection;
  reply.target = e.target;
  reply.property = XCB_ATOM_NONE;
  // Obsolete readers name no property: the target stands for it.
  const xcb_atom_t property = e.property == XCB_ATOM_NONE ? e.target : e.property;
  auto answer = [&] {
    xcb_send_event(c, 0, e.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&reply));
    xcb_flush(c);
  };
  const bool ours = owning && e.selection == atom("CLIPBOARD") && e.owner == window &&
                    (e.time == XCB_CURRENT_TIME || e.time >= owned_since);
  if (!ours) return answer();

  if (e.target == atom("TARGETS")) {
    std::vector<xcb_atom_t> list{atom("TARGETS"), atom("TIMESTAMP")};
    for (const ServedTarget& t : served) list.push_back(atom(t.target));
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, e.requestor, property, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(list.size()), list.data());
    reply.property = property;
    return answer();
  }
  if (e.target == atom("TIMESTAMP")) {
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, e.requestor, property, XCB_ATOM_INTEGER, 32, 1, &owned_since);
    reply.property = property;
    return answer();
  }
  const ServedTarget* target = nullptr;
  for (const ServedTarget& t : served) {
    if (atom(t.target) == e.target) target = &t;
  }
  if (target == nullptr) return answer();
  const xcb_atom_t type = atom(target->type);
  const auto& bytes = *target->bytes;
  if (bytes.size() <= options.incr_chunk_bytes) {
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, e.requestor, property, type, 8,
                        static_cast<std::uint32_t>(bytes.size()), bytes.data());
  } else {
    // Watch the reader's window for the deletions that ask for each chunk.
    const std::uint32_t mask[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_change_window_attributes(c, e.requestor, XCB_CW_EVENT_MASK, mask);
    const auto size = static_cast<std::uint32_t>(bytes.size());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, e.requestor, property, atom("INCR"), 32, 1, &size);
    std::erase_if(outgoing, [&](const OutgoingIncr& o) { return o.requestor == e.requestor && o.property == property; });
    outgoing.push_back(OutgoingIncr{e.requestor, property, type, target->bytes, 0, false, SteadyClock::now()});
  }
  reply.property = property;
  {
    std::lock_guard g(mu);
    ++stats.served;
  }
  answer();
}

void Bridge::State::on_requestor_property(const xcb_property_notify_event_t& e) {
  for (auto it = outgoing.begin(); it != outgoing.end(); ++it) {
    if (it->requestor != e.window || it->property != e.atom) continue;
    if (it->done) {
      outgoing.erase(it);
      return;
    }
    const auto& bytes = *it->bytes;
    const std::size_t n = std::min(options.incr_chunk_bytes, bytes.size() - it->offset);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, it->requestor, it->property, it->type, 8,
                        static_cast<std::uint32_t>(n), bytes.data() + it->offset);
    it->offset += n;
    it->done = n == 0;
    it->last_step = SteadyClock::now();
    xcb_flush(c);
    return;
  }
}

bool Bridge::State::hand_over_to_clipboard_manager(std::chrono::milliseconds limit) {
  if (!owning || served.empty()) return false;
  const xcb_atom_t manager = atom("CLIPBOARD_MANAGER");
  auto* reply = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, manager), nullptr);
  const xcb_window_t manager_window = reply != nullptr ? reply->owner : xcb_window_t{XCB_WINDOW_NONE};
  std::free(reply);
  if (manager_window == XCB_WINDOW_NONE) return false;
  // The manager reads the listed targets from us, then answers.
  std::vector<xcb_atom_t> list;
  for (const ServedTarget& t : served) list.push_back(atom(t.target));
  const xcb_atom_t property = atom("VANTRELL_SAVE_TARGETS");
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, property, XCB_ATOM_ATOM, 32,
                      static_cast<std::uint32_t>(list.size()), list.data());
  const xcb_atom_t save = atom("SAVE_TARGETS");
  xcb_convert_selection(c, window, manager, save, property, owned_since);
  xcb_flush(c);
  EventPtr done = wait_for(
      [&](const xcb_generic_event_t& e) {
        if ((e.response_type & 0x7F) != XCB_SELECTION_NOTIFY) return false;
        const auto& n = reinterpret_cast<const xcb_selection_notify_event_t&>(e);
        return n.requestor == window && n.selection == manager && n.target == save;
      },
      SteadyClock::now() + limit);
  if (!done) log->warn("the clipboard manager did not take the program's clipboard content in time");
  return static_cast<bool>(done);
}

void Bridge::State::expire_outgoing() {
  const auto now = SteadyClock::now();
  std::erase_if(outgoing, [&](const OutgoingIncr& o) {
    if (now - o.last_step < kOutgoingStepLimit) return false;
    log->warn("a reader stopped taking clipboard data after {} of {} bytes", o.offset, o.bytes->size());
    return true;
  });
}

}  // namespace vantrell::platform::x11
