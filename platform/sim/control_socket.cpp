#include "platform/sim/control_socket.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/local_socket.h"

namespace vantrell::platform::sim {

namespace {

// A request line longer than this closes the connection.
constexpr std::size_t kMaxLine = 64 * 1024 * 1024;
constexpr unsigned kWriteTimeoutMs = 10000;

struct Client {
  int fd = -1;
  std::string pending;
};

}  // namespace

struct ControlSocket::State {
  std::string path;
  int listen_fd = -1;
  local_socket::Waker waker;
  std::atomic<bool> stopping{false};
  ControlCommands commands;
  std::thread thread;

  explicit State(ControlTargets targets) : commands(std::move(targets)) {}

  void accept_client(std::vector<Client>& clients) {
    const int fd = ::accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    // Only programs of the same user may drive the desktop.
    auto peer = local_socket::peer_of(fd);
    if (!peer || peer->uid != ::geteuid()) {
      ::close(fd);
      return;
    }
    local_socket::set_timeouts(fd, kWriteTimeoutMs);
    clients.push_back(Client{fd, {}});
  }

  // False when the client is gone.
  bool serve(Client& c) {
    char buffer[65536];
    const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    c.pending.append(buffer, static_cast<std::size_t>(n));
    for (std::size_t end; (end = c.pending.find('\n')) != std::string::npos;) {
      std::string line = c.pending.substr(0, end);
      c.pending.erase(0, end + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty()) continue;
      std::string reply = commands.handle_line(line);
      reply.push_back('\n');
      if (!local_socket::write_all(c.fd, std::as_bytes(std::span(reply)))) return false;
    }
    return c.pending.size() <= kMaxLine;
  }

  void run() {
    std::vector<Client> clients;
    while (!stopping) {
      std::vector<pollfd> fds{{listen_fd, POLLIN, 0}, {waker.fd(), POLLIN, 0}};
      for (const Client& c : clients) fds.push_back({c.fd, POLLIN, 0});
      if (::poll(fds.data(), fds.size(), -1) < 0) continue;
      if (stopping) break;
      std::vector<Client> kept;
      for (std::size_t i = 0; i < clients.size(); ++i) {
        if ((fds[i + 2].revents & (POLLIN | POLLHUP | POLLERR)) != 0 && !serve(clients[i])) {
          ::close(clients[i].fd);
        } else {
          kept.push_back(std::move(clients[i]));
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
