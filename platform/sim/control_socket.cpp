#include "platform/sim/control_socket.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "core/base/log.h"
#include "platform/local_socket.h"
#include "platform/sim/control_json.h"

namespace vantrell::platform::sim {

namespace {

// A request line longer than this is answered with an error and the
// connection closed.
constexpr std::size_t kMaxLine = std::size_t{1} << 20;
// Clients served at once; further ones are told so and closed.
constexpr std::size_t kMaxClients = 16;
// The pause before accepting again when descriptors ran out.
constexpr int kAcceptBackOffMs = 100;
// Lines answered for one client before the others get their turn.
constexpr int kLinesPerTurn = 8;

struct Client {
  int fd = -1;
  std::string pending;  // received, not yet a whole line
  std::string output;   // replies not yet taken by the client
  bool closing = false;  // close once the output is out
};

std::string error_line(std::string_view message) {
  ControlJson reply = ControlJson::object();
  reply.set("ok", ControlJson::boolean(false));
  reply.set("error", ControlJson::string(std::string(message)));
  return reply.dump() + "\n";
}

}  // namespace

struct ControlSocket::State {
  std::string path;
  int listen_fd = -1;
  local_socket::Waker waker;
  std::atomic<bool> stopping{false};
  ControlCommands commands;
  std::thread thread;
  // Made now: when it is needed, descriptors and memory may be short.
  log::Logger& log = log::target("vantrell_platform::sim_control");
  bool shortage_logged = false;
  std::chrono::steady_clock::time_point accept_paused_until{};

  explicit State(ControlTargets targets) : commands(std::move(targets)) {}

  void accept_client(std::vector<Client>& clients) {
    const int fd = ::accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      if (local_socket::is_resource_shortage(errno)) {
        // Retrying at once would spin until a descriptor frees.
        if (!shortage_logged) {
          log.warn("cannot accept a control client ({}); waiting for descriptors", std::strerror(errno));
          shortage_logged = true;
        }
        accept_paused_until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAcceptBackOffMs);
      }
      return;
    }
    shortage_logged = false;
    // Only programs of the same user may drive the desktop.
    auto peer = local_socket::peer_of(fd);
    if (!peer || peer->uid != ::geteuid()) {
      ::close(fd);
      return;
    }
    if (clients.size() >= kMaxClients) {
      const std::string line = error_line("too many clients");
      [[maybe_unused]] ssize_t n = ::send(fd, line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      ::close(fd);
      return;
    }
    clients.push_back(Client{fd, {}, {}, false});
  }

  // Reads what arrived. False when the client is gone.
  bool receive(Client& c) {
    char buffer[65536];
    const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0) return errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK;
    if (n == 0) return false;
    c.pending.append(buffer, static_cast<std::size_t>(n));
    return true;
  }

  static bool has_line(const Client& c) { return !c.closing && c.pending.find('\n') != std::string::npos; }

  // Answers a few whole lines, one at a time, each only once the reply
  // before it is out; then the other clients get their turn. False when the
  // client is gone.
  bool answer(Client& c) {
    for (int answered = 0; answered < kLinesPerTurn && !c.closing; ++answered) {
      if (!flush(c)) return false;
      if (!c.output.empty()) return true;
      const std::size_t end = c.pending.find('\n');
      if (end == std::string::npos) break;
      if (end > kMaxLine) return refuse_long_line(c) && flush(c);
      std::string line = c.pending.substr(0, end);
      c.pending.erase(0, end + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty()) continue;
      c.output += commands.handle_line(line);
      c.output.push_back('\n');
    }
    if (!has_line(c) && c.pending.size() > kMaxLine) return refuse_long_line(c) && flush(c);
    return flush(c);
  }

  bool refuse_long_line(Client& c) {
    c.pending.clear();
    c.output += error_line("request line longer than 1048576 bytes");
    c.closing = true;
    return true;
  }

  // Sends what the client takes without waiting. False when it is gone.
  bool flush(Client& c) {
    while (!c.output.empty()) {
      const ssize_t n = ::send(c.fd, c.output.data(), c.output.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
      if (n <= 0) return false;
      c.output.erase(0, static_cast<std::size_t>(n));
    }
    return !c.closing;
  }

  void run() {
    std::vector<Client> clients;
    while (!stopping) {
      const auto now = std::chrono::steady_clock::now();
      const bool accepting = now >= accept_paused_until;
      std::vector<pollfd> fds{{accepting ? listen_fd : -1, POLLIN, 0}, {waker.fd(), POLLIN, 0}};
      // A client with replies it has not taken is not read from: a slow
      // reader holds up itself, and its replies cannot pile up.
      bool more_lines = false;
      // Nor is one whose lines are still to be answered.
      for (const Client& c : clients) {
        const bool waiting_lines = c.output.empty() && has_line(c);
        fds.push_back({c.fd, static_cast<short>(!c.output.empty() ? POLLOUT : waiting_lines ? 0 : POLLIN), 0});
        more_lines = more_lines || waiting_lines;
      }
      const int timeout = more_lines ? 0 : accepting ? -1 : kAcceptBackOffMs;
      if (::poll(fds.data(), fds.size(), timeout) < 0) continue;
      if (stopping) break;
      std::vector<Client> kept;
      for (std::size_t i = 0; i < clients.size(); ++i) {
        Client& c = clients[i];
        const short events = fds[i + 2].revents;
        bool open = true;
        if ((events & POLLOUT) != 0) {
          open = flush(c);
        } else if ((events & (POLLIN | POLLHUP | POLLERR)) != 0) {
          open = receive(c);
        }
        if (open && c.output.empty()) open = answer(c);
        if (open) {
          kept.push_back(std::move(c));
        } else {
          ::close(c.fd);
        }
      }
      clients = std::move(kept);
      if ((fds[0].revents & POLLIN) != 0) accept_client(clients);
    }
    for (Client& c : clients) ::close(c.fd);
  }
};

ControlSocket::ControlSocket(std::unique_ptr<State> state) : state_(std::move(state)) {}

Result<std::unique_ptr<ControlSocket>> ControlSocket::start(std::string path, ControlTargets targets) {
  auto state = std::make_unique<State>(std::move(targets));
  if (!state->waker.valid()) return fail(Error::io("cannot create the control socket's waker"));
  auto fd = local_socket::listen_at(path, true);
  if (!fd) return fail(Error::io("cannot listen at " + path + ": " + fd.error().describe()));
  state->listen_fd = *fd;
  state->path = std::move(path);
  State* raw = state.get();
  state->thread = std::thread([raw] { raw->run(); });
  return std::unique_ptr<ControlSocket>(new ControlSocket(std::move(state)));
}

ControlSocket::~ControlSocket() {
  state_->stopping = true;
  state_->waker.wake();
  if (state_->thread.joinable()) state_->thread.join();
  ::close(state_->listen_fd);
  ::unlink(state_->path.c_str());
}

const std::string& ControlSocket::path() const { return state_->path; }

std::optional<std::string> sim_control_path(std::span<const std::string> args,
                                            std::optional<std::string_view> environment_value) {
  const std::string flag = "--sim-control";
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == flag && i + 1 < args.size()) return args[i + 1];
    if (args[i].starts_with(flag + "=")) return args[i].substr(flag.size() + 1);
  }
  if (environment_value && !environment_value->empty()) return std::string(*environment_value);
  return std::nullopt;
}

Result<std::string> control_request(const std::string& path, std::string_view request_line, unsigned timeout_ms) {
  auto fd = local_socket::connect_to(path);
  if (!fd) return fail(Error::io("cannot connect to " + path + ": " + fd.error().describe()));
  local_socket::set_timeouts(*fd, timeout_ms);
  std::string line(request_line);
  line.push_back('\n');
  if (!local_socket::write_all(*fd, std::as_bytes(std::span(line)))) {
    ::close(*fd);
    return fail(Error::io("cannot send to " + path));
  }
  std::string reply;
  char c;
  for (;;) {
    const ssize_t n = ::recv(*fd, &c, 1, 0);
    if (n <= 0) {
      ::close(*fd);
      return fail(Error::io("no reply from " + path));
    }
    if (c == '\n') break;
    reply.push_back(c);
  }
  ::close(*fd);
  return reply;
}

}  // namespace vantrell::platform::sim
