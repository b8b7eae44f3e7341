// Copies made in X programs: the CLIPBOARD owner changed, so its targets are
// read and fed into the simulated clipboard as the owning program's copy.

#include <xcb/xfixes.h>

#include <cstring>
#include <thread>

#include "platform/x11/x11_bridge_state.h"

namespace vantrell::platform::x11 {

namespace {

constexpr std::uint32_t kIncrMaxAnnounced = static_cast<std::uint32_t>(kMaxFormatBytes);

struct PropertyReply {
  xcb_atom_t type = XCB_ATOM_NONE;
  std::uint8_t format = 0;
  std::uint32_t bytes_after = 0;
  std::vector<std::byte> value;
};

// Reads (and deletes) a property of our window in one request.
std::optional<PropertyReply> take_property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property) {
  // Enough 4-byte units for the largest block plus one, so that a longer
  // value shows as bytes_after.
  const std::uint32_t units = static_cast<std::uint32_t>(kMaxFormatBytes / 4 + 1);
  auto* reply = xcb_get_property_reply(c, xcb_get_property(c, 1, w, property, XCB_GET_PROPERTY_TYPE_ANY, 0, units),
                                       nullptr);
  if (reply == nullptr) return std::nullopt;
  PropertyReply out;
  out.type = reply->type;
  out.format = reply->format;
  out.bytes_after = reply->bytes_after;
  const int length = xcb_get_property_value_length(reply);
  if (length > 0) {
    out.value.resize(static_cast<std::size_t>(length));
    std::memcpy(out.value.data(), xcb_get_property_value(reply), out.value.size());
  }
  std::free(reply);
  return out;
}

}  // namespace

std::variant<std::vector<std::byte>, ReadFailure> Bridge::State::read_target(xcb_atom_t target, xcb_timestamp_t when) {
  const std::string name = atom_name(target);
  auto failure = [&](std::string why, ReadFailure::Kind kind = ReadFailure::Kind::Transfer) {
    return ReadFailure{kind, name + ": " + std::move(why)};
  };
  const xcb_atom_t property = atom("VANTRELL_SELECTION_" + std::to_string(reads++ % 4));
  const xcb_atom_t clipboard = atom("CLIPBOARD");
  const auto started = SteadyClock::now();
  const auto overall = started + options.transfer_timeout;
  auto step_deadline = [&] { return std::min(overall, SteadyClock::now() + options.transfer_step_timeout); };

  xcb_delete_property(c, window, property);
  xcb_convert_selection(c, window, clipboard, target, property, when);
  xcb_flush(c);
  EventPtr ev = wait_for(
      [&](const xcb_generic_event_t& e) {
        if ((e.response_type & 0x7F) != XCB_SELECTION_NOTIFY) return false;
        const auto& n = reinterpret_cast<const xcb_selection_notify_event_t&>(e);
        return n.requestor == window && n.selection == clipboard && n.target == target;
      },
      step_deadline(), true);
  if (owner_changed_during_read) return failure("the clipboard changed hands before the owner answered");
  if (!ev) return failure("the owner did not answer in time");
  const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(ev.ev);
  if (notify->property == XCB_ATOM_NONE) return failure("the owner refused the conversion");

  auto first = take_property(c, window, notify->property);
  if (!first) return failure("the answer could not be read");
  if (first->type == XCB_ATOM_NONE) return failure("the owner announced data it did not store");
  if (first->type != atom("INCR")) {
    if (!acceptable_type(target, first->type, first->format)) return failure("the data has the wrong type");
    if (first->bytes_after > 0) {
      return failure("over " + std::to_string(kMaxFormatBytes) + " bytes", ReadFailure::Kind::TooLarge);
    }
    return std::move(first->value);
  }

  // INCR: the owner sends chunks, each after we delete the previous one; an
  // empty chunk ends the transfer. The announced size is a lower bound of
  // what it will send (some owners announce none).
  if (first->format != 32) return failure("malformed INCR announcement");
  std::uint32_t announced = 0;
  if (first->value.size() >= 4) std::memcpy(&announced, first->value.data(), 4);
  if (announced > kIncrMaxAnnounced) {
    return failure("announced " + std::to_string(announced) + " bytes, over the limit", ReadFailure::Kind::TooLarge);
  }
  std::vector<std::byte> out;
  out.reserve(announced);
  xcb_atom_t chunk_type = XCB_ATOM_NONE;
  for (;;) {
    EventPtr chunk = wait_for(
        [&](const xcb_generic_event_t& e) {
          if ((e.response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
          const auto& p = reinterpret_cast<const xcb_property_notify_event_t&>(e);
          return p.window == window && p.atom == notify->property && p.state == XCB_PROPERTY_NEW_VALUE;
        },
        step_deadline(), true);
    if (owner_changed_during_read) {
      return failure("the clipboard changed hands after " + std::to_string(out.size()) + " bytes");
    }
    if (!chunk) {
      return failure("the owner stopped after " + std::to_string(out.size()) + " bytes");
    }
    auto part = take_property(c, window, notify->property);
    if (!part) return failure("a chunk could not be read");
    if (part->value.empty()) break;
    if (chunk_type == XCB_ATOM_NONE) {
      chunk_type = part->type;
      if (!acceptable_type(target, chunk_type, part->format)) return failure("the data has the wrong type");
    }
    if (part->type != chunk_type) return failure("chunks of different types");
    if (out.size() + part->value.size() > kMaxFormatBytes) {
      return failure("over " + std::to_string(kMaxFormatBytes) + " bytes", ReadFailure::Kind::TooLarge);
    }
    out.insert(out.end(), part->value.begin(), part->value.end());
  }
  if (out.size() < announced) {
    return failure("sent " + std::to_string(out.size()) + " of the " + std::to_string(announced) +
                   " bytes it announced");
  }
  return out;
}

bool Bridge::State::acceptable_type(xcb_atom_t target, xcb_atom_t type, std::uint8_t format) {
  if (target == atom("TARGETS")) return format == 32 && (type == XCB_ATOM_ATOM || type == target);
  if (format != 8) return false;
  if (type == target) return true;
  // Text may come labelled with any of the text types.
  for (const char* text_type : {"UTF8_STRING", "STRING", "TEXT", "C_STRING", "text/plain;charset=utf-8", "text/plain"}) {
    if (type == atom(text_type)) return true;
  }
  return false;
}

void Bridge::State::on_owner_change(xcb_window_t owner, xcb_timestamp_t when) {
  if (owner == XCB_WINDOW_NONE) return;
  if (owner == window) return;  // our own offer of the program's content
  // While we own the clipboard, a change to another owner is news from
  // before our offer (taking it from us clears our ownership first).
  if (owning) return;
  owner_changed_during_read = false;
  // A copy the program makes while this one is read is newer: this one then
  // must not overwrite it.
  const std::uint32_t sequence_before = session->sequence_number();
  const xcb_atom_t targets_atom = atom("TARGETS");
  auto listed = read_target(targets_atom, when);
  if (auto* f = std::get_if<ReadFailure>(&listed)) {
    note_skip(f->reason);
    return;
  }
  const auto& raw = std::get<std::vector<std::byte>>(listed);
  std::vector<std::string> offered;
  for (std::size_t i = 0; i + 4 <= raw.size(); i += 4) {
    xcb_atom_t a = 0;
    std::memcpy(&a, raw.data() + i, 4);
    offered.push_back(atom_name(a));
  }
  std::vector<TargetData> data;
  std::vector<std::string> too_large;
  for (const std::string& target : wanted_targets(offered)) {
    auto read = read_target(atom(target), when);
    if (auto* f = std::get_if<ReadFailure>(&read)) {
      if (f->kind == ReadFailure::Kind::TooLarge) {
        too_large.push_back(f->reason);
        continue;
      }
      note_skip(f->reason);
      return;
    }
    if (owner_changed_during_read) {
      note_skip("the clipboard changed again while it was read");
      return;
    }
    data.push_back(TargetData{target, std::move(std::get<std::vector<std::byte>>(read))});
  }
  auto converted = formats_from_targets(data, [this](std::string_view host) { return fs->windows_path_of_host(host); });
  for (const std::string& reason : too_large) log->warn("clipboard format left out: {}", reason);
  for (const std::string& reason : converted.skipped) log->warn("clipboard format left out: {}", reason);
  if (converted.formats.empty()) {
    note_skip(offered.empty() ? std::string("the owner offers no targets") : "no target it offers could be read");
    return;
  }
  feed_copy(owner, std::move(converted.formats), sequence_before);
}

void Bridge::State::feed_copy(xcb_window_t owner, std::vector<FormatData> formats, std::uint32_t sequence_before) {
  sim::ProgramCopy copy;
  copy.window = owner_window_for(owner);
  for (FormatData& f : formats) {
    const std::uint32_t id = f.standard != 0 ? f.standard : session->register_format(f.name);
    if (id == 0) continue;
    copy.formats.push_back(sim::ProgramFormat::data(id, std::move(f.bytes)));
  }
  // The program may have the clipboard open for a moment (reading the last
  // copy); a copy of a real program waits for it like any other.
  for (int attempt = 0; attempt < 40; ++attempt) {
    // The program's own content that is not on the real clipboard yet came
    // after this copy, and so did any change while it was read.
    bool program_content_waiting = false;
    {
      std::lock_guard g(mu);
      program_content_waiting = program_content_sequence != offered_sequence;
    }
    if (program_content_waiting || session->sequence_number() != sequence_before) {
      note_skip("the program placed newer content on the clipboard while this copy was read");
      return;
    }
    if (session->program_copy(copy) != 0) {
      std::lock_guard g(mu);
      ++stats.captures;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  note_skip("the simulated clipboard stayed open");
}

}  // namespace vantrell::platform::x11
