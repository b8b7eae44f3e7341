#include "platform/single_instance.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>


#include "core/base/log.h"
#include "core/base/named_thread.h"
#include "platform/local_socket.h"
#include "platform/private_folder.h"

namespace vantrell::platform {
namespace {

constexpr char kMagic[4] = {'V', 'C', 'D', '1'};
// How long an endpoint waits for the whole of one request.
constexpr unsigned kEndpointRequestTimeoutMs = 2000;
// Requests read at the same time; further senders wait in the queue.
constexpr std::size_t kMaxPendingRequests = 32;
// The pause before accepting again when descriptors ran out.
constexpr unsigned kAcceptBackOffMs = 100;

void put_u32(std::byte* out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<std::byte>((v >> (8 * i)) & 0xFF);
}
std::uint32_t get_u32(const std::byte* in) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(in[i]) << (8 * i);
  return v;
}

class FlockLock final : public NamedLock {
 public:
  explicit FlockLock(int fd) : fd_(fd) {}
  ~FlockLock() override { ::close(fd_); }

 private:
  int fd_;
};

// A request being read: each has its own deadline from the moment it was
// accepted, so a sender that dribbles its bytes times out itself alone.
struct PendingRequest {
  int fd = -1;
  local_socket::Deadline deadline;
  std::vector<std::byte> bytes;  // header, then the body once its size is known
  std::size_t filled = 0;
};

class SocketEndpoint final : public CopyDataEndpoint {
 public:
  SocketEndpoint(int listen_fd, std::string path, CopyDataHandler handler)
      : listen_fd_(listen_fd),
        path_(std::move(path)),
        handler_(std::move(handler)),
        // Made now: when it is needed, descriptors and memory may be short.
        log_(log::target("vantrell_platform::single_instance")) {
    thread_ = spawn_named_thread(std::string(kCopyDataThreadName), [this] { serve(); });
  }
  ~SocketEndpoint() override {
    // Unpublish first so that no new sender finds a dying endpoint.
    ::unlink(path_.c_str());
    waker_.wake();
    thread_.join();
    ::close(listen_fd_);
  }

 private:
  // One thread reads every pending request a piece at a time, so no sender
  // holds up another; complete requests are handled one at a time.
  void serve() {
    std::vector<PendingRequest> pending;
    auto accept_paused_until = std::chrono::steady_clock::time_point::min();
    bool shortage_logged = false;
    for (;;) {
      const auto now = std::chrono::steady_clock::now();
      const bool accepting = pending.size() < kMaxPendingRequests && now >= accept_paused_until;
      std::vector<pollfd> fds{{waker_.fd(), POLLIN, 0}, {accepting ? listen_fd_ : -1, POLLIN, 0}};
      auto wake_at = accepting ? local_socket::Deadline::max() : accept_paused_until;
      for (const PendingRequest& r : pending) {
        fds.push_back({r.fd, POLLIN, 0});
        wake_at = std::min(wake_at, r.deadline);
      }
      if (!accepting && pending.size() >= kMaxPendingRequests) wake_at = std::min(wake_at, pending.front().deadline);
      int timeout = -1;
      if (wake_at != local_socket::Deadline::max()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(wake_at - now).count();
        timeout = static_cast<int>(std::clamp<std::int64_t>(left, 0, 60'000));
      }
      const int ready = ::poll(fds.data(), fds.size(), timeout);
      if (ready < 0 && errno != EINTR) break;
      if (ready > 0 && fds[0].revents != 0) break;

      std::vector<PendingRequest> kept;
      const auto after = std::chrono::steady_clock::now();
      for (std::size_t i = 0; i < pending.size(); ++i) {
        PendingRequest& r = pending[i];
        bool open = true;
        if (ready > 0 && fds[i + 2].revents != 0) open = advance(r);
        if (open && after >= r.deadline) open = false;
        if (open) {
          kept.push_back(std::move(r));
        } else {
          ::close(r.fd);
        }
      }
      pending = std::move(kept);

      if (ready > 0 && accepting && (fds[1].revents & POLLIN) != 0) {
        const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0) {
          shortage_logged = false;
          auto peer = local_socket::peer_of(fd);
          if (peer && peer->uid == ::geteuid()) {
            pending.push_back({fd, local_socket::deadline_after(kEndpointRequestTimeoutMs), std::vector<std::byte>(12), 0});
          } else {
            ::close(fd);
          }
        } else if (local_socket::is_resource_shortage(errno)) {
          // Out of descriptors: retrying at once would spin; wait for some
          // to free while the pending requests go on.
          if (!shortage_logged) {
            log_.warn("cannot accept a second instance's request ({}); waiting for descriptors", std::strerror(errno));
            shortage_logged = true;
          }
          accept_paused_until = after + std::chrono::milliseconds(kAcceptBackOffMs);
        }
      }
    }
    for (PendingRequest& r : pending) ::close(r.fd);
  }

  // Reads what has arrived; false when the request is finished or dropped.
  bool advance(PendingRequest& r) {
    const ssize_t n = ::recv(r.fd, r.bytes.data() + r.filled, r.bytes.size() - r.filled, MSG_DONTWAIT);
    if (n < 0) return errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK;
    if (n == 0) return false;
    r.filled += static_cast<std::size_t>(n);
    if (r.filled < r.bytes.size()) return true;
    if (r.bytes.size() == 12) {
      if (std::memcmp(r.bytes.data(), kMagic, 4) != 0) return false;
      const std::uint32_t size = get_u32(r.bytes.data() + 8);
      if (size > kCopyDataReadLimit) return false;
      r.bytes.resize(12 + size);
      if (size > 0) return true;
    }
    answer(r);
    return false;
  }

  void answer(const PendingRequest& r) {
    CopyData request;
    request.dw_data = get_u32(r.bytes.data() + 4);
    const auto* body = reinterpret_cast<const std::uint8_t*>(r.bytes.data() + 12);
    request.bytes.assign(body, body + (r.bytes.size() - 12));
    std::intptr_t result = 0;
    try {
      result = handler_(request);
    } catch (...) {
      result = 0;
    }
    std::byte reply[8];
    auto value = static_cast<std::uint64_t>(static_cast<std::int64_t>(result));
    for (int i = 0; i < 8; ++i) reply[i] = static_cast<std::byte>((value >> (8 * i)) & 0xFF);
    // Eight bytes fit the socket's buffer; a sender that stopped reading
    // loses its answer rather than holding up the endpoint.
    local_socket::write_all(r.fd, reply, std::chrono::steady_clock::now());
  }

  int listen_fd_;
  std::string path_;
  CopyDataHandler handler_;
  log::Logger& log_;
  local_socket::Waker waker_;
  std::thread thread_;
};

std::atomic<std::uint32_t> endpoint_counter{0};

}  // namespace

SingleInstance::SingleInstance(std::string folder) : folder_(std::move(folder)) {}

Win32Result<std::unique_ptr<NamedLock>> SingleInstance::create_named_lock(std::string_view name) {
  if (auto code = failures_.take(SingleInstanceOp::CreateLock)) return win32_fail(*code);
  if (name.empty()) return win32_fail(kErrorInvalidParameter);
  if (auto made = ensure_private_folder(folder_); !made) return std::unexpected(made.error());
  std::string path = folder_ + "/lock-" + object_file_name(name) + ".lock";
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return std::unexpected(Win32Error::from_errno(errno, "open " + path));
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) return win32_fail(kErrorAlreadyExists);
    return std::unexpected(Win32Error::from_errno(error, "flock " + path));
  }
  return std::make_unique<FlockLock>(fd);
}

std::string SingleInstance::endpoint_stem(std::string_view class_name, std::string_view title) const {
  std::string key(class_name);
  key.push_back('\x1f');
  key += title;
  return "cd-" + object_file_name(key, 40) + ".";
}

Win32Result<std::unique_ptr<CopyDataEndpoint>> SingleInstance::create_copy_data_endpoint(
    std::string_view class_name, std::string_view title, CopyDataHandler handler) {
  if (auto code = failures_.take(SingleInstanceOp::CreateEndpoint)) return win32_fail(*code);
  if (auto made = ensure_private_folder(folder_); !made) return std::unexpected(made.error());
  std::string path = folder_ + "/" + endpoint_stem(class_name, title) + std::to_string(::getpid()) + "-" +
                     std::to_string(endpoint_counter++) + ".sock";
  auto fd = local_socket::listen_at(path, true);
  if (!fd) return std::unexpected(fd.error());
  return std::make_unique<SocketEndpoint>(*fd, path, std::move(handler));
}

namespace {

// How long looking for a window may wait on a busy endpoint's queue.
constexpr unsigned kFindTimeoutMs = 500;

// Connects to the first live endpoint with this stem; stale socket files
// (published endpoints always listen) are removed on the way.
Win32Result<int> connect_endpoint(const std::string& folder, const std::string& stem,
                                  local_socket::Deadline deadline) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return win32_fail(kErrorFileNotFound);
  std::vector<std::string> names;
  while (struct dirent* entry = ::readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name.starts_with(stem) && name.ends_with(".sock")) names.emplace_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  for (const auto& name : names) {
    std::string path = folder + "/" + name;
    auto fd = local_socket::connect_to(path, deadline);
    if (fd || fd.error().code == kErrorTimeout) return fd;
    if (fd.error().code == kErrorFileNotFound) ::unlink(path.c_str());
  }
  return win32_fail(kErrorFileNotFound);
}

}  // namespace

bool SingleInstance::find_endpoint(std::string_view class_name, std::string_view title) {
  auto fd = connect_endpoint(folder_, endpoint_stem(class_name, title), local_socket::deadline_after(kFindTimeoutMs));
  if (!fd) return false;
  ::close(*fd);
  return true;
}

Win32Result<std::intptr_t> SingleInstance::send_copy_data(std::string_view class_name, std::string_view title,
                                                          std::uint32_t dw_data, std::span<const std::uint8_t> bytes,
                                                          std::uint32_t timeout_ms) {
  if (auto code = failures_.take(SingleInstanceOp::Send)) return win32_fail(*code);
  if (bytes.size() > 0xFFFFFFFFu) return win32_fail(kErrorInvalidParameter);
  // One deadline for the whole exchange: a busy endpoint whose queue is full
  // counts against it as much as a slow answer.
  const auto deadline = local_socket::deadline_after(timeout_ms == 0 ? 1 : timeout_ms);
  auto fd = connect_endpoint(folder_, endpoint_stem(class_name, title), deadline);
  if (!fd) return std::unexpected(fd.error());
  std::byte header[12];
  std::memcpy(header, kMagic, 4);
  put_u32(header + 4, dw_data);
  put_u32(header + 8, static_cast<std::uint32_t>(bytes.size()));
  std::byte answer[8];
  errno = 0;
  bool sent =
      local_socket::write_all(*fd, header, deadline) && local_socket::write_all(*fd, std::as_bytes(bytes), deadline);
  int send_error = errno;
  errno = 0;
  bool answered = sent && local_socket::read_exact(*fd, answer, deadline);
  int read_error = errno;
  ::close(*fd);
  if (!answered) {
    int error = sent ? read_error : send_error;
    if (error == EAGAIN || error == EWOULDBLOCK) return win32_fail(kErrorTimeout);
    return win32_fail(kErrorBrokenPipe, "the window dropped the request");
  }
  std::uint64_t value = 0;
  for (int i = 0; i < 8; ++i) value |= static_cast<std::uint64_t>(answer[i]) << (8 * i);
  return static_cast<std::intptr_t>(static_cast<std::int64_t>(value));
}

}  // namespace vantrell::platform
