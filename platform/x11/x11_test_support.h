#pragma once

// For the tests of this folder: a private X server (Xvfb on a free display,
// ended with the fixture), running X command-line clients against it, and a
// scripted selection owner that misbehaves on purpose.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace vantrell::platform::x11::testing {

inline bool program_exists(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    const std::size_t end = dirs.find(':', start);
    const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!dir.empty() && ::access((dir + "/" + name).c_str(), X_OK) == 0) return true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

// The environment with DISPLAY replaced.
inline std::vector<std::string> environment_with_display(const std::string& display) {
  std::vector<std::string> out;
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::strncmp(*e, "DISPLAY=", 8) != 0) out.emplace_back(*e);
  }
  out.push_back("DISPLAY=" + display);
  return out;
}

struct Spawned {
  pid_t pid = -1;
  int in = -1;   // its standard input (when asked for)
  int out = -1;  // its standard output (when asked for)
};

inline Spawned spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, bool pipe_in,
                     bool pipe_out, int extra_fd = -1) {
  Spawned s;
  int in_pipe[2] = {-1, -1};
  int out_pipe[2] = {-1, -1};
  if (pipe_in && ::pipe2(in_pipe, O_CLOEXEC) != 0) return s;
  if (pipe_out && ::pipe2(out_pipe, O_CLOEXEC) != 0) return s;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (pipe_in) posix_spawn_file_actions_adddup2(&actions, in_pipe[0], 0);
  else posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (pipe_out) posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
  else posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  if (extra_fd >= 0) posix_spawn_file_actions_adddup2(&actions, extra_fd, extra_fd);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // Its own process group, so that it and what it forks can be ended at once.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attr, 0);
  if (posix_spawnp(&s.pid, argv[0], &actions, &attr, argv.data(), envp.data()) != 0) s.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (pipe_in) {
    ::close(in_pipe[0]);
    s.in = in_pipe[1];
  }
  if (pipe_out) {
    ::close(out_pipe[1]);
    s.out = out_pipe[0];
  }
  return s;
}

// A private Xvfb on a display number it picks itself.
class TestDisplay {
 public:
  TestDisplay() {
    if (!program_exists("Xvfb")) return;
    int fds[2];
    if (::pipe(fds) != 0) return;
    server_ = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
                     "-noreset"},
                    environment_with_display(""), false, false, fds[1]);
    ::close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline && ::poll(&p, 1, 100) >= 0) {
      char buffer[16];
      if ((p.revents & (POLLIN | POLLHUP)) == 0) continue;
      const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
      if (n <= 0) break;
      number.append(buffer, static_cast<std::size_t>(n));
      if (number.find('\n') != std::string::npos) break;
    }
    ::close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) number.pop_back();
    if (!number.empty()) name_ = ":" + number;
  }
  ~TestDisplay() {
    if (server_.pid > 0) {
      ::kill(-server_.pid, SIGTERM);
      int status = 0;
      ::waitpid(server_.pid, &status, 0);
    }
  }
  TestDisplay(const TestDisplay&) = delete;
  TestDisplay& operator=(const TestDisplay&) = delete;

  bool ok() const { return !name_.empty(); }
  const std::string& name() const { return name_; }

 private:
  Spawned server_;
  std::string name_;
};

// Runs an X client to its end; its output, or none when it failed or ran
// over the time limit.
// A client that forks a server of its own (xclip -i) keeps no output pipe:
// `capture` is false for those.
inline std::optional<std::string> run_client(const TestDisplay& display, const std::vector<std::string>& args,
                                             std::string_view input = {}, bool capture = true,
                                             std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  Spawned s = spawn(args, environment_with_display(display.name()), true, capture);
  if (s.pid < 0) return std::nullopt;
  std::thread writer([&] {
    std::size_t done = 0;
    while (done < input.size()) {
      const ssize_t n = ::write(s.in, input.data() + done, input.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::close(s.in);
  });
  std::string out;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  pollfd p{s.out, POLLIN, 0};
  bool timed_out = false;
  for (;;) {
    if (!capture) {
      int status = 0;
      const pid_t done = ::waitpid(s.pid, &status, WNOHANG);
      if (done == s.pid) {
        writer.join();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
        return out;
      }
      if (std::chrono::steady_clock::now() >= deadline) {
        timed_out = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      continue;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      timed_out = true;
      break;
    }
    if (::poll(&p, 1, 100) <= 0) continue;
    char buffer[65536];
    const ssize_t n = ::read(s.out, buffer, sizeof buffer);
    if (n <= 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  if (s.out >= 0) ::close(s.out);
  if (timed_out) ::kill(-s.pid, SIGKILL);
  writer.join();
  int status = 0;
  ::waitpid(s.pid, &status, 0);
  if (timed_out || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return out;
}

// Waits until `done` holds (bounded).
inline bool eventually(const std::function<bool()>& done,
                       std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

// An X client of the test's own that owns CLIPBOARD with one text target and
// answers readers as told.
class ScriptedOwner {
 public:
  enum class Mode {
    Good,          // answers every request properly
    NeverAnswer,   // takes the requests and says nothing
    WrongType,     // stores the text as 32-bit integers
    LyingIncr,     // announces 1000 bytes in INCR, sends 10 and ends
    DiesMidIncr,   // announces INCR, sends one chunk and disconnects
    Refuses,       // answers every conversion with no property
    Slow,          // answers the text after 300 ms
  };

  // `more` adds targets (name, data) answered like the text in the Good mode.
  ScriptedOwner(const TestDisplay& display, Mode mode, std::string text, std::uint32_t net_wm_pid = 0,
                const std::vector<std::pair<std::string, std::string>>& more = {})
      : mode_(mode), text_(std::move(text)) {
    c_ = xcb_connect(display.name().c_str(), nullptr);
    for (const auto& [target, data] : more) more_.emplace_back(atom(target.c_str()), data);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    window_ = xcb_generate_id(c_);
    const std::uint32_t mask[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, mask);
    if (net_wm_pid != 0) {
      xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1,
                          &net_wm_pid);
    }
    clipboard_ = atom("CLIPBOARD");
    xcb_set_selection_owner(c_, window_, clipboard_, XCB_CURRENT_TIME);
    xcb_flush(c_);
    thread_ = std::thread([this] { serve(); });
  }
  ~ScriptedOwner() {
    stop_ = true;
    thread_.join();
    if (c_ != nullptr) xcb_disconnect(c_);
  }
  ScriptedOwner(const ScriptedOwner&) = delete;
  ScriptedOwner& operator=(const ScriptedOwner&) = delete;

  // A new copy: new text, the clipboard taken again.
  void copy(std::string text) {
    {
      std::lock_guard g(text_mutex_);
      text_ = std::move(text);
    }
    xcb_set_selection_owner(c_, window_, clipboard_, XCB_CURRENT_TIME);
    xcb_flush(c_);
  }

 private:
  xcb_atom_t atom(const char* name) {
    auto* r = xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
                                    nullptr);
    const xcb_atom_t a = r != nullptr ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(r);
    return a;
  }

  void notify(const xcb_selection_request_event_t& e, xcb_atom_t property) {
    xcb_selection_notify_event_t n;
    std::memset(&n, 0, sizeof n);
    n.response_type = XCB_SELECTION_NOTIFY;
    n.time = e.time;
    n.requestor = e.requestor;
    n.selection = e.selection;
    n.target = e.target;
    n.property = property;
    xcb_send_event(c_, 0, e.requestor, 0, reinterpret_cast<const char*>(&n));
    xcb_flush(c_);
  }

  void serve() {
    const xcb_atom_t targets = atom("TARGETS");
    const xcb_atom_t utf8 = atom("UTF8_STRING");
    const xcb_atom_t incr = atom("INCR");
    xcb_window_t incr_requestor = 0;
    xcb_atom_t incr_property = 0;
    int incr_step = 0;
    while (!stop_) {
      xcb_generic_event_t* ev = xcb_poll_for_event(c_);
      if (ev == nullptr) {
        pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
        ::poll(&p, 1, 20);
        continue;
      }
      const std::uint8_t type = ev->response_type & 0x7F;
      if (type == XCB_SELECTION_REQUEST) {
        const auto e = *reinterpret_cast<xcb_selection_request_event_t*>(ev);
        const std::string* extra = nullptr;
        for (const auto& [a, data] : more_) {
          if (a == e.target) extra = &data;
        }
        if (e.target == targets) {
          std::vector<xcb_atom_t> list{targets, utf8};
          for (const auto& m : more_) list.push_back(m.first);
          xcb_change_property(c_, XCB_PROP_MODE_REPLACE, e.requestor, e.property, XCB_ATOM_ATOM, 32,
                              static_cast<std::uint32_t>(list.size()), list.data());
          notify(e, e.property);
        } else if (mode_ == Mode::Good && extra != nullptr) {
          xcb_change_property(c_, XCB_PROP_MODE_REPLACE, e.requestor, e.property, e.target, 8,
                              static_cast<std::uint32_t>(extra->size()), extra->data());
          notify(e, e.property);
        } else if (mode_ == Mode::Good || mode_ == Mode::Slow) {
          if (mode_ == Mode::Slow) std::this_thread::sleep_for(std::chrono::milliseconds(300));
          std::lock_guard g(text_mutex_);
          xcb_change_property(c_, XCB_PROP_MODE_REPLACE, e.requestor, e.property, utf8, 8,
                              static_cast<std::uint32_t>(text_.size()), text_.data());
          notify(e, e.property);
        } else if (mode_ == Mode::WrongType) {
          const std::uint32_t numbers[] = {1, 2, 3};
          xcb_change_property(c_, XCB_PROP_MODE_REPLACE, e.requestor, e.property, XCB_ATOM_INTEGER, 32, 3, numbers);
          notify(e, e.property);
        } else if (mode_ == Mode::Refuses) {
          notify(e, XCB_ATOM_NONE);
        } else if (mode_ == Mode::LyingIncr || mode_ == Mode::DiesMidIncr) {
          const std::uint32_t mask[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
          xcb_change_window_attributes(c_, e.requestor, XCB_CW_EVENT_MASK, mask);
          const std::uint32_t announced = 1000;
          xcb_change_property(c_, XCB_PROP_MODE_REPLACE, e.requestor, e.property, incr, 32, 1, &announced);
          incr_requestor = e.requestor;
          incr_property = e.property;
          incr_step = 0;
          notify(e, e.property);
        }
      } else if (type == XCB_PROPERTY_NOTIFY) {
        const auto* p = reinterpret_cast<xcb_property_notify_event_t*>(ev);
        if (p->window == incr_requestor && p->atom == incr_property && p->state == XCB_PROPERTY_DELETE) {
          if (incr_step == 0) {
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, incr_requestor, incr_property, utf8, 8, 10, "0123456789");
            xcb_flush(c_);
            if (mode_ == Mode::DiesMidIncr) {
              std::free(ev);
              xcb_disconnect(c_);
              c_ = nullptr;
              return;
            }
          } else if (incr_step == 1) {
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, incr_requestor, incr_property, utf8, 8, 0, "");
            xcb_flush(c_);
          }
          ++incr_step;
        }
      }
      std::free(ev);
    }
  }

  Mode mode_;
  std::mutex text_mutex_;
  std::string text_;
  xcb_connection_t* c_ = nullptr;
  xcb_window_t window_ = 0;
  xcb_atom_t clipboard_ = 0;
  std::vector<std::pair<xcb_atom_t, std::string>> more_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// An X client of the test's own that reads CLIPBOARD targets, following
// INCR transfers.
class SelectionReader {
 public:
  explicit SelectionReader(const TestDisplay& display) {
    c_ = xcb_connect(display.name().c_str(), nullptr);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    window_ = xcb_generate_id(c_);
    const std::uint32_t mask[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, mask);
    property_ = atom("READER_PROPERTY");
    incr_ = atom("INCR");
    xcb_flush(c_);
  }
  ~SelectionReader() { xcb_disconnect(c_); }
  SelectionReader(const SelectionReader&) = delete;
  SelectionReader& operator=(const SelectionReader&) = delete;

  std::optional<std::string> read(const char* target, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    xcb_convert_selection(c_, window_, atom("CLIPBOARD"), atom(target), property_, XCB_CURRENT_TIME);
    xcb_flush(c_);
    auto notify = wait(XCB_SELECTION_NOTIFY, deadline);
    if (!notify) return std::nullopt;
    const auto property = reinterpret_cast<xcb_selection_notify_event_t*>(notify.get())->property;
    if (property == XCB_ATOM_NONE) return std::nullopt;
    std::string out;
    xcb_atom_t type = take(out);
    if (type != incr_) return out;
    out.clear();
    for (;;) {
      for (;;) {
        auto ev = wait(XCB_PROPERTY_NOTIFY, deadline);
        if (!ev) return std::nullopt;
        const auto* p = reinterpret_cast<xcb_property_notify_event_t*>(ev.get());
        if (p->atom == property_ && p->state == XCB_PROPERTY_NEW_VALUE) break;
      }
      const std::size_t before = out.size();
      take(out);
      if (out.size() == before) return out;
    }
  }

 private:
  struct Free {
    void operator()(void* p) const { std::free(p); }
  };
  using Event = std::unique_ptr<xcb_generic_event_t, Free>;

  xcb_atom_t atom(const char* name) {
    auto* r = xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
                                    nullptr);
    const xcb_atom_t a = r != nullptr ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(r);
    return a;
  }

  Event wait(std::uint8_t type, std::chrono::steady_clock::time_point deadline) {
    while (std::chrono::steady_clock::now() < deadline) {
      Event ev(xcb_poll_for_event(c_));
      if (!ev) {
        pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
        ::poll(&p, 1, 5);
        continue;
      }
      if ((ev->response_type & 0x7F) == type) return ev;
    }
    return nullptr;
  }

  // Appends the property's value and deletes it; gives its type.
  xcb_atom_t take(std::string& out) {
    auto* r = xcb_get_property_reply(
        c_, xcb_get_property(c_, 1, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, 0, 64u * 1024 * 1024), nullptr);
    if (r == nullptr) return XCB_ATOM_NONE;
    const xcb_atom_t type = r->type;
    if (type != incr_) {
      out.append(static_cast<const char*>(xcb_get_property_value(r)),
                 static_cast<std::size_t>(xcb_get_property_value_length(r)));
    }
    std::free(r);
    xcb_flush(c_);
    return type;
  }

  xcb_connection_t* c_ = nullptr;
  xcb_window_t window_ = 0;
  xcb_atom_t property_ = 0;
  xcb_atom_t incr_ = 0;
};

// A window of a real program, owning the keyboard focus and named active,
// as a window manager would.
struct TestWindow {
  xcb_connection_t* c = nullptr;
  xcb_window_t root = 0;
  xcb_window_t window = 0;

  explicit TestWindow(const TestDisplay& display, std::uint32_t net_wm_pid = 0) {
    c = xcb_connect(display.name().c_str(), nullptr);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    root = screen->root;
    window = xcb_generate_id(c);
    const std::uint32_t mask[] = {XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, root, 10, 20, 300, 200, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_EVENT_MASK, mask);
    const char cls[] = "editor\0Editor";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof cls, cls);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 8, "Draft.md");
    if (net_wm_pid != 0) {
      xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &net_wm_pid);
    }
    xcb_map_window(c, window);
    xcb_flush(c);
  }
  ~TestWindow() { xcb_disconnect(c); }

  xcb_atom_t atom(const char* name) {
    auto* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
                                    nullptr);
    const xcb_atom_t a = r->atom;
    std::free(r);
    return a;
  }

  void activate() {
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 32, 1, &window);
    xcb_flush(c);
  }

  // Key events received, as (keysym, pressed).
  std::vector<std::pair<std::uint32_t, bool>> keys(std::size_t count) {
    std::vector<std::pair<std::uint32_t, bool>> out;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (out.size() < count && std::chrono::steady_clock::now() < deadline) {
      xcb_generic_event_t* ev = xcb_poll_for_event(c);
      if (ev == nullptr) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        continue;
      }
      const std::uint8_t type = ev->response_type & 0x7F;
      if (type == XCB_MAPPING_NOTIFY) {
        xcb_refresh_keyboard_mapping(symbols, reinterpret_cast<xcb_mapping_notify_event_t*>(ev));
      } else if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
        const auto* k = reinterpret_cast<xcb_key_press_event_t*>(ev);
        out.emplace_back(xcb_key_symbols_get_keysym(symbols, k->detail, 0), type == XCB_KEY_PRESS);
      }
      std::free(ev);
    }
    xcb_key_symbols_free(symbols);
    return out;
  }
};

}  // namespace vantrell::platform::x11::testing
