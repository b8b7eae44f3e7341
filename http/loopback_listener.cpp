#include "http/loopback_listener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

namespace vantrell::http {

namespace {

Error system_error(int code) { return Error::io(std::strerror(code)); }

bool is_skipped_port(std::uint32_t port) { return port == 18765 || port == 18776 || port == 28865; }

}  // namespace

LoopbackListener& LoopbackListener::operator=(LoopbackListener&& other) noexcept {
  if (this == &other) return *this;
  if (fd_ >= 0) ::close(fd_);
  fd_ = other.fd_;
  port_ = other.port_;
  other.fd_ = -1;
  return *this;
}

LoopbackListener::~LoopbackListener() {
  if (fd_ >= 0) ::close(fd_);
}

int LoopbackListener::release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

Result<LoopbackListener> bind_loopback_port(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return fail(system_error(errno));
  LoopbackListener listener(fd, port);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return fail(system_error(errno));
  if (::listen(fd, 128) != 0) return fail(system_error(errno));
  const int flags = ::fcntl(fd, F_GETFL, 0);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return fail(system_error(errno));
  socklen_t length = sizeof address;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return fail(system_error(errno));
  const int owned = listener.release();
  return LoopbackListener(owned, ntohs(address.sin_port));
}

Result<LoopbackListener> find_loopback_port(std::uint16_t start) {
  const std::uint32_t end = std::min<std::uint32_t>(std::uint32_t{start} + 64, 65535);
  std::optional<Error> last_error;
  for (std::uint32_t port = start; port < end; ++port) {
    if (is_skipped_port(port)) continue;
    auto listener = bind_loopback_port(static_cast<std::uint16_t>(port));
    if (listener) return listener;
    last_error = std::move(listener.error());
  }
  if (last_error) return fail(std::move(*last_error));
  return fail(Error::io("no Vantrell Lisker loopback port available"));
}

}  // namespace vantrell::http
