#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "platform/win32_error.h"

// Unix stream sockets for the services that cross processes (copy-data
// endpoints, named pipes). Internal to the platform layer.
namespace vantrell::platform::local_socket {

// A listening socket at `path`. With `publish_atomically` the socket is bound
// under a temporary name and renamed into place once it listens, so a socket
// file at `path` without a listener is always stale. The socket file gets
// mode 0600.
Win32Result<int> listen_at(const std::string& path, bool publish_atomically);

// Connects to `path`: ERROR_FILE_NOT_FOUND when nothing listens there.
Win32Result<int> connect_to(const std::string& path);

// The peer's effective uid and pid (SO_PEERCRED).
struct PeerCredentials {
  uid_t uid = 0;
  pid_t pid = 0;
};
std::optional<PeerCredentials> peer_of(int fd);

// Send and receive time-outs for blocking calls; 0 means none.
void set_timeouts(int fd, unsigned milliseconds);

// Reads exactly `out.size()` bytes: false on end of stream, time-out or error.
bool read_exact(int fd, std::span<std::byte> out);
// Writes everything (no SIGPIPE): false on error or time-out.
bool write_all(int fd, std::span<const std::byte> data);

// A pipe whose read end wakes a poll() when `wake` is called.
class Waker {
 public:
  Waker();
  ~Waker();
  Waker(const Waker&) = delete;
  Waker& operator=(const Waker&) = delete;
  void wake();
  int fd() const { return read_fd_; }
  bool valid() const { return read_fd_ >= 0; }

 private:
  int read_fd_ = -1;
  int write_fd_ = -1;
};

// Waits until `listen_fd` can accept or `waker` fired: true for a client.
bool wait_for_client(int listen_fd, const Waker& waker);

}  // namespace vantrell::platform::local_socket
