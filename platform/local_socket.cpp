#include "platform/local_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace vantrell::platform::local_socket {
namespace {

bool make_address(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.data(), path.size());
  return true;
}

}  // namespace

Win32Result<int> listen_at(const std::string& path, bool publish_atomically) {
  // Published paths carry the process id already, so a short suffix is unique.
  std::string bind_path = publish_atomically ? path + ".n" : path;
  sockaddr_un address{};
  if (!make_address(bind_path, address)) return win32_fail(kErrorFilenameExcedRange, bind_path);
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::unexpected(Win32Error::from_errno(errno, "socket"));
  ::unlink(bind_path.c_str());
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    auto error = Win32Error::from_errno(errno, "bind " + bind_path);
    ::close(fd);
    return std::unexpected(error);
  }
  ::chmod(bind_path.c_str(), 0600);
  if (::listen(fd, 64) != 0) {
    auto error = Win32Error::from_errno(errno, "listen " + bind_path);
    ::close(fd);
    ::unlink(bind_path.c_str());
    return std::unexpected(error);
  }
  if (publish_atomically && ::rename(bind_path.c_str(), path.c_str()) != 0) {
    auto error = Win32Error::from_errno(errno, "publish " + path);
    ::close(fd);
    ::unlink(bind_path.c_str());
    return std::unexpected(error);
  }
  return fd;
}

Win32Result<int> connect_to(const std::string& path) {
  sockaddr_un address{};
  if (!make_address(path, address)) return win32_fail(kErrorFilenameExcedRange, path);
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::unexpected(Win32Error::from_errno(errno, "socket"));
  int rc;
  do {
    rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    int error = errno;
    ::close(fd);
    if (error == ENOENT || error == ECONNREFUSED) return win32_fail(kErrorFileNotFound, "nothing listens at " + path);
    return std::unexpected(Win32Error::from_errno(error, "connect " + path));
  }
  return fd;
}

Deadline deadline_after(unsigned milliseconds) {
  return std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
}

namespace {

// Milliseconds left until `deadline` for poll(), at least 0.
int remaining_ms(Deadline deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, 60'000));
}

// Waits for `events` on `fd` until the deadline: false (errno EAGAIN) when
// it passed.
bool wait_until(int fd, short events, Deadline deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    const int r = ::poll(&p, 1, remaining_ms(deadline));
    if (r > 0) return true;
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return false;
    if (std::chrono::steady_clock::now() >= deadline) {
      errno = EAGAIN;
      return false;
    }
  }
}

}  // namespace

Win32Result<int> connect_to(const std::string& path, Deadline deadline) {
  sockaddr_un address{};
  if (!make_address(path, address)) return win32_fail(kErrorFilenameExcedRange, path);
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return std::unexpected(Win32Error::from_errno(errno, "socket"));
  for (;;) {
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return fd;
    const int error = errno;
    if (error == EINTR) continue;
    // A full queue: a Unix socket offers no event for a free place, so look
    // again shortly, until the deadline.
    if (error == EAGAIN && std::chrono::steady_clock::now() < deadline) {
      ::poll(nullptr, 0, std::min(remaining_ms(deadline), 5));
      continue;
    }
    ::close(fd);
    if (error == EAGAIN) return win32_fail(kErrorTimeout, "the listener at " + path + " is busy");
    if (error == ENOENT || error == ECONNREFUSED) return win32_fail(kErrorFileNotFound, "nothing listens at " + path);
    return std::unexpected(Win32Error::from_errno(error, "connect " + path));
  }
}

bool read_exact(int fd, std::span<std::byte> out, Deadline deadline) {
  while (!out.empty()) {
    const ssize_t n = ::recv(fd, out.data(), out.size(), MSG_DONTWAIT);
    if (n > 0) {
      out = out.subspan(static_cast<std::size_t>(n));
      continue;
    }
    if (n == 0) return false;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
    if (!wait_until(fd, POLLIN, deadline)) return false;
  }
  return true;
}

bool write_all(int fd, std::span<const std::byte> data, Deadline deadline) {
  while (!data.empty()) {
    const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      data = data.subspan(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return false;
    if (!wait_until(fd, POLLOUT, deadline)) return false;
  }
  return true;
}

bool is_resource_shortage(int accept_errno) {
  return accept_errno == EMFILE || accept_errno == ENFILE || accept_errno == ENOBUFS || accept_errno == ENOMEM;
}

std::optional<PeerCredentials> peer_of(int fd) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return std::nullopt;
  return PeerCredentials{credentials.uid, credentials.pid};
}

void set_timeouts(int fd, unsigned milliseconds) {
  timeval tv{};
  tv.tv_sec = static_cast<time_t>(milliseconds / 1000);
  tv.tv_usec = static_cast<suseconds_t>((milliseconds % 1000) * 1000);
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

bool read_exact(int fd, std::span<std::byte> out) {
  while (!out.empty()) {
    ssize_t n = ::recv(fd, out.data(), out.size(), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    out = out.subspan(static_cast<std::size_t>(n));
  }
  return true;
}

bool write_all(int fd, std::span<const std::byte> data) {
  while (!data.empty()) {
    ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data = data.subspan(static_cast<std::size_t>(n));
  }
  return true;
}

Waker::Waker() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
    read_fd_ = fds[0];
    write_fd_ = fds[1];
  }
}

Waker::~Waker() {
  if (read_fd_ >= 0) ::close(read_fd_);
  if (write_fd_ >= 0) ::close(write_fd_);
}

void Waker::wake() {
  if (write_fd_ < 0) return;
  char byte = 1;
  [[maybe_unused]] ssize_t n = ::write(write_fd_, &byte, 1);
}

bool wait_for_client(int listen_fd, const Waker& waker) {
  pollfd fds[2] = {{listen_fd, POLLIN, 0}, {waker.fd(), POLLIN, 0}};
  for (;;) {
    int r = ::poll(fds, 2, -1);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return false;
    if (fds[1].revents != 0) return false;
    if (fds[0].revents != 0) return true;
  }
}

}  // namespace vantrell::platform::local_socket
