#pragma once

#include <sys/types.h>

#include <chrono>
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

// The moment a whole exchange (connect, send, reply) must be over by.
using Deadline = std::chrono::steady_clock::time_point;
Deadline deadline_after(unsigned milliseconds);

// Connects to `path`: ERROR_FILE_NOT_FOUND when nothing listens there.
Win32Result<int> connect_to(const std::string& path);
// The same, waiting no later than `deadline` while the listener's queue is
// full (ERROR_TIMEOUT then). The descriptor is non-blocking: use it with the
// deadline forms of read_exact and write_all.
Win32Result<int> connect_to(const std::string& path, Deadline deadline);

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
// The same on a non-blocking descriptor, giving up at `deadline` (errno is
// then EAGAIN).
bool read_exact(int fd, std::span<std::byte> out, Deadline deadline);
bool write_all(int fd, std::span<const std::byte> data, Deadline deadline);

// Whether accept() failed for want of descriptors or memory: the listener
// must wait for some to free instead of retrying at once.
bool is_resource_shortage(int accept_errno);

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
