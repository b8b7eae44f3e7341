#include "platform/x11/x11_bridge.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <xcb/xfixes.h>
#include <xcb/xinput.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <future>

#include "core/base/named_thread.h"
#include "platform/x11/x11_bridge_state.h"
#include "platform/x11/x11_desktop_taps.h"

namespace vantrell::platform::x11 {

namespace {

constexpr std::size_t kMaxSkipReasons = 32;

void wait_readable(xcb_connection_t* c, int wake_fd, std::chrono::milliseconds timeout) {
  pollfd fds[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {wake_fd, POLLIN, 0}};
  ::poll(fds, wake_fd >= 0 ? 2 : 1, static_cast<int>(timeout.count()));
}

}  // namespace

void Bridge::State::post(std::function<void()> task) {
  std::lock_guard g(mu);
  tasks.push_back(std::move(task));
  ++tasks_posted;
  wake_locked();
}

void Bridge::State::wake_locked() {
  // Under `mu`: the descriptor is closed under it too, so a late poster never
  // writes to a number the process has reused.
  const std::uint64_t one = 1;
  if (wake_fd >= 0) (void)::write(wake_fd, &one, sizeof one);
}

void Bridge::State::note_skip(std::string reason) {
  log->warn("clipboard copy skipped: {}", reason);
  std::lock_guard g(mu);
  ++stats.skipped_captures;
  stats.skip_reasons.push_back(std::move(reason));
  if (stats.skip_reasons.size() > kMaxSkipReasons) stats.skip_reasons.erase(stats.skip_reasons.begin());
}

xcb_atom_t Bridge::State::atom(std::string_view name) {
  const std::string key(name);
  if (auto it = atoms.find(key); it != atoms.end()) return it->second;
  auto cookie = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(key.size()), key.data());
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
  xcb_atom_t a = XCB_ATOM_NONE;
  if (reply != nullptr) {
    a = reply->atom;
    std::free(reply);
  }
  if (a != XCB_ATOM_NONE) {
    atoms[key] = a;
    atom_names[a] = key;
  }
  return a;
}

std::string Bridge::State::atom_name(xcb_atom_t a) {
  if (auto it = atom_names.find(a); it != atom_names.end()) return it->second;
  xcb_get_atom_name_reply_t* reply = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, a), nullptr);
  std::string name;
  if (reply != nullptr) {
    name.assign(xcb_get_atom_name_name(reply), static_cast<std::size_t>(xcb_get_atom_name_name_length(reply)));
    std::free(reply);
    atom_names[a] = name;
    atoms[name] = a;
  }
  return name;
}

xcb_timestamp_t Bridge::State::server_time() {
  // A zero-length append to our own window's property makes the server tell
  // the time in the PropertyNotify it sends back.
  const xcb_atom_t stamp = atom("VANTRELL_TIMESTAMP");
  xcb_change_property(c, XCB_PROP_MODE_APPEND, window, stamp, XCB_ATOM_STRING, 8, 0, nullptr);
  xcb_flush(c);
  EventPtr ev = wait_for(
      [&](const xcb_generic_event_t& e) {
        if ((e.response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
        const auto& p = reinterpret_cast<const xcb_property_notify_event_t&>(e);
        return p.window == window && p.atom == stamp;
      },
      SteadyClock::now() + options.transfer_step_timeout);
  if (!ev) return XCB_CURRENT_TIME;
  return reinterpret_cast<const xcb_property_notify_event_t*>(ev.ev)->time;
}

EventPtr Bridge::State::wait_for(const std::function<bool(const xcb_generic_event_t&)>& wanted,
                                 SteadyClock::time_point deadline, bool until_owner_change) {
  for (;;) {
    if (until_owner_change && owner_changed_during_read) return {};
    EventPtr ev(xcb_poll_for_event(c));
    if (ev) {
      if (wanted(*ev.ev)) return ev;
      if (ev.type() == xfixes_event_base + XCB_XFIXES_SELECTION_NOTIFY) {
        owner_changed_during_read = true;
        deferred.push_back(std::move(ev));
      } else {
        handle(std::move(ev));
      }
      continue;
    }
    if (xcb_connection_has_error(c) != 0) return {};
    const auto now = SteadyClock::now();
    if (now >= deadline) return {};
    xcb_flush(c);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now) + std::chrono::milliseconds(1);
    wait_readable(c, -1, std::min(left, std::chrono::milliseconds(50)));
  }
}

void Bridge::State::handle(EventPtr ev) {
  const std::uint8_t type = ev.type();
  if (type == 0) {
    const auto* err = reinterpret_cast<const xcb_generic_error_t*>(ev.ev);
    log->debug("X error {} for request {}", err->error_code, err->major_code);
    return;
  }
  if (xfixes_event_base != 0 && type == xfixes_event_base + XCB_XFIXES_SELECTION_NOTIFY) {
    const auto* e = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(ev.ev);
    if (e->selection == atom("CLIPBOARD")) on_owner_change(e->owner, e->selection_timestamp);
    return;
  }
  switch (type) {
    case XCB_SELECTION_REQUEST:
      on_selection_request(*reinterpret_cast<const xcb_selection_request_event_t*>(ev.ev));
      break;
    case XCB_SELECTION_CLEAR:
      on_selection_clear(*reinterpret_cast<const xcb_selection_clear_event_t*>(ev.ev));
      break;
    case XCB_PROPERTY_NOTIFY: {
      const auto& p = *reinterpret_cast<const xcb_property_notify_event_t*>(ev.ev);
      if (p.window == root) {
        if (p.atom == atom("_NET_ACTIVE_WINDOW")) on_active_change();
      } else if (p.state == XCB_PROPERTY_DELETE) {
        on_requestor_property(p);
      } else if (mirrored.contains(p.window)) {
        on_window_property(p);
      }
      break;
    }
    case XCB_DESTROY_NOTIFY:
      on_window_gone(reinterpret_cast<const xcb_destroy_notify_event_t*>(ev.ev)->window);
      break;
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
      on_key(*reinterpret_cast<const xcb_key_press_event_t*>(ev.ev), type == XCB_KEY_PRESS);
      break;
    case XCB_MAPPING_NOTIFY:
      xcb_refresh_keyboard_mapping(keysyms, reinterpret_cast<xcb_mapping_notify_event_t*>(ev.ev));
      break;
    case XCB_GE_GENERIC: {
      const auto* ge = reinterpret_cast<const xcb_ge_generic_event_t*>(ev.ev);
      if (has_xi2 && ge->extension == xinput_opcode) on_raw(*ge);
      break;
    }
    default:
      break;
  }
}

void Bridge::State::run_tasks() {
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard g(mu);
      if (tasks.empty()) return;
      task = std::move(tasks.front());
      tasks.pop_front();
    }
    try {
      task();
    } catch (const std::exception& e) {
      log->error("X11 bridge task failed: {}", e.what());
    }
    {
      std::lock_guard g(mu);
      ++tasks_done;
    }
    cv.notify_all();
  }
}

void Bridge::State::run() {
  while (!stopping.load()) {
    while (!deferred.empty()) {
      EventPtr e = std::move(deferred.front());
      deferred.pop_front();
      owner_changed_during_read = false;
      handle(std::move(e));
    }
    if (EventPtr ev{xcb_poll_for_event(c)}) {
      handle(std::move(ev));
      continue;
    }
    if (xcb_connection_has_error(c) != 0) {
      log->error("the X server connection is lost; the real desktop is no longer followed");
      break;
    }
    bool had_tasks = false;
    {
      std::lock_guard g(mu);
      had_tasks = !tasks.empty();
    }
    if (had_tasks) {
      run_tasks();
      continue;
    }
    flush_motion();
    expire_outgoing();
    xcb_flush(c);
    // Idle, the thread sleeps until the server or the program has something
    // (or a second passes); readers in the middle of a transfer are checked
    // more often.
    wait_readable(c, wake_fd, outgoing.empty() ? std::chrono::milliseconds(1000) : std::chrono::milliseconds(100));
    std::uint64_t drained = 0;
    (void)::read(wake_fd, &drained, sizeof drained);
  }
  // Whatever waits for the thread learns it is gone.
  stopping = true;
  std::lock_guard g(mu);
  tasks.clear();
  tasks_done = tasks_posted;
  cv.notify_all();
}

Bridge::Bridge(std::shared_ptr<State> state) : state_(std::move(state)) {}

Bridge::~Bridge() {
  if (state_->thread.joinable() && !state_->stopping.load()) {
    std::weak_ptr<State> weak = state_;
    auto handed = std::make_shared<std::promise<void>>();
    auto done = handed->get_future();
    state_->post([weak, handed] {
      if (auto st = weak.lock()) st->hand_over_to_clipboard_manager(std::chrono::seconds(2));
      handed->set_value();
    });
    done.wait_for(std::chrono::seconds(3));
  }
  state_->stopping = true;
  {
    std::lock_guard g(state_->mu);
    state_->wake_locked();
  }
  if (state_->thread.joinable()) state_->thread.join();
  // The spare key typed characters without a key of their own: it gets its
  // empty mapping back.
  if (state_->c != nullptr && xcb_connection_has_error(state_->c) == 0) state_->release_spare_key();
  if (state_->keysyms != nullptr) xcb_key_symbols_free(state_->keysyms);
  if (state_->c != nullptr) xcb_disconnect(state_->c);
  {
    std::lock_guard g(state_->mu);
    if (state_->wake_fd >= 0) ::close(state_->wake_fd);
    state_->wake_fd = -1;
  }
  state_->c = nullptr;
}

BridgeStats Bridge::stats() const {
  std::lock_guard g(state_->mu);
  return state_->stats;
}

bool Bridge::settle(std::chrono::milliseconds timeout) {
  State& s = *state_;
  std::uint64_t target = 0;
  {
    std::lock_guard g(s.mu);
    s.tasks.push_back([&s] {
      // A round trip: everything the server sent before it is in the queue.
      free(xcb_get_input_focus_reply(s.c, xcb_get_input_focus(s.c), nullptr));
      while (EventPtr ev{xcb_poll_for_queued_event(s.c)}) s.handle(std::move(ev));
      while (!s.deferred.empty()) {
        EventPtr e = std::move(s.deferred.front());
        s.deferred.pop_front();
        s.owner_changed_during_read = false;
        s.handle(std::move(e));
      }
    });
    target = ++s.tasks_posted;
    s.wake_locked();
  }
  std::unique_lock lk(s.mu);
  return s.cv.wait_for(lk, timeout, [&] { return s.tasks_done >= target; });
}

Result<std::unique_ptr<Bridge>> Bridge::start(sim::SimDesktop& desktop, BridgeOptions options) {
  auto s = std::make_shared<State>();
  s->options = std::move(options);
  s->session = desktop.session;
  s->fs = desktop.desktop.fs;
  s->processes = desktop.processes;
  s->own_host_pid = static_cast<std::uint32_t>(::getpid());
  s->log = &log::target("vantrell_platform::x11");
  int screen_number = 0;
  s->c = xcb_connect(s->options.display.empty() ? nullptr : s->options.display.c_str(), &screen_number);
  if (s->c == nullptr || xcb_connection_has_error(s->c) != 0) {
    if (s->c != nullptr) xcb_disconnect(s->c);
    return fail(Error::other("cannot open the X display"));
  }
  auto bridge = std::unique_ptr<Bridge>(new Bridge(s));
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(s->c));
  for (int i = 0; i < screen_number && it.rem > 0; ++i) xcb_screen_next(&it);
  if (it.rem == 0) return fail(Error::other("the X display has no screen"));
  s->root = it.data->root;

  const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(s->c, &xcb_xfixes_id);
  if (xfixes == nullptr || xfixes->present == 0) return fail(Error::other("the X server lacks XFIXES"));
  s->xfixes_event_base = xfixes->first_event;
  free(xcb_xfixes_query_version_reply(s->c, xcb_xfixes_query_version(s->c, 5, 0), nullptr));
  const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(s->c, &xcb_test_id);
  s->has_xtest = xtest != nullptr && xtest->present != 0;

  s->window = xcb_generate_id(s->c);
  const std::uint32_t mask_values[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
  xcb_create_window(s->c, XCB_COPY_FROM_PARENT, s->window, s->root, -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, mask_values);
  const std::uint32_t pid = s->own_host_pid;
  xcb_change_property(s->c, XCB_PROP_MODE_REPLACE, s->window, s->atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
  xcb_xfixes_select_selection_input(s->c, s->window, s->atom("CLIPBOARD"),
                                    XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                        XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                        XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
  s->keysyms = xcb_key_symbols_alloc(s->c);
  if (s->options.mirror_windows) s->watch_root();
  if (s->options.raw_input) s->select_raw_input();
  xcb_flush(s->c);

  s->wake_fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (s->wake_fd < 0) return fail(Error::io("eventfd failed"));
  {
    std::lock_guard g(s->mu);
    s->last_program_sequence = s->session->sequence_number();
  }
  attach_taps(desktop, s);
  // Whatever is on the clipboard now is the first copy the program sees.
  s->post([raw = s.get()] {
    auto* reply = xcb_get_selection_owner_reply(raw->c, xcb_get_selection_owner(raw->c, raw->atom("CLIPBOARD")), nullptr);
    if (reply == nullptr) return;
    const xcb_window_t owner = reply->owner;
    free(reply);
    if (owner != XCB_WINDOW_NONE) raw->on_owner_change(owner, XCB_CURRENT_TIME);
    if (raw->options.mirror_windows) raw->on_active_change();
  });
  s->thread = spawn_named_thread("vantrell x11 desktop bridge", [raw = s.get()] { raw->run(); });
  s->log->info("following the X11 desktop");
  return bridge;
}

bool wants_x11_desktop(std::optional<std::string_view> desktop_choice, std::optional<std::string_view> display,
                       bool sim_only) {
  if (desktop_choice && *desktop_choice == "x11") return true;
  if (desktop_choice && *desktop_choice == "sim") return false;
  if (sim_only) return false;
  return display.has_value() && !display->empty();
}

}  // namespace vantrell::platform::x11
