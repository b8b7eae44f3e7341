#include "platform/single_instance.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/local_socket.h"
#include "platform/private_folder.h"

namespace vantrell::platform {
namespace {

constexpr char kMagic[4] = {'V', 'C', 'D', '1'};
// How long an endpoint waits for a slow sender's bytes.
constexpr unsigned kEndpointReadTimeoutMs = 2000;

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

class SocketEndpoint final : public CopyDataEndpoint {
 public:
  SocketEndpoint(int listen_fd, std::string path, CopyDataHandler handler)
      : listen_fd_(listen_fd), path_(std::move(path)), handler_(std::move(handler)) {
    thread_ = std::thread([this] { serve(); });
  }
  ~SocketEndpoint() override {
    // Unpublish first so that no new sender finds a dying endpoint.
    ::unlink(path_.c_str());
    waker_.wake();
    thread_.join();
    ::close(listen_fd_);
  }

 private:
  void serve() {
    while (local_socket::wait_for_client(listen_fd_, waker_)) {
      int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      handle(fd);
      ::close(fd);
    }
  }

  void handle(int fd) {
    auto peer = local_socket::peer_of(fd);
    if (!peer || peer->uid != ::geteuid()) return;
    local_socket::set_timeouts(fd, kEndpointReadTimeoutMs);
    std::byte header[12];
    if (!local_socket::read_exact(fd, header) || std::memcmp(header, kMagic, 4) != 0) return;
    CopyData request;
    request.dw_data = get_u32(header + 4);
    std::uint32_t size = get_u32(header + 8);
    if (size > kCopyDataReadLimit) return;
    request.bytes.resize(size);
    if (!local_socket::read_exact(fd, std::as_writable_bytes(std::span(request.bytes)))) return;
    std::intptr_t result = 0;
    try {
      result = handler_(request);
    } catch (...) {
      result = 0;
    }
    std::byte answer[8];
    auto value = static_cast<std::uint64_t>(static_cast<std::int64_t>(result));
    for (int i = 0; i < 8; ++i) answer[i] = static_cast<std::byte>((value >> (8 * i)) & 0xFF);
    local_socket::write_all(fd, answer);
  }

  int listen_fd_;
  std::string path_;
  CopyDataHandler handler_;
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

// Connects to the first live endpoint with this stem; stale socket files
// (published endpoints always listen) are removed on the way.
Win32Result<int> connect_endpoint(const std::string& folder, const std::string& stem) {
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
    auto fd = local_socket::connect_to(path);
    if (fd) return fd;
    if (fd.error().code == kErrorFileNotFound) ::unlink(path.c_str());
  }
  return win32_fail(kErrorFileNotFound);
}

}  // namespace

bool SingleInstance::find_endpoint(std::string_view class_name, std::string_view title) {
  auto fd = connect_endpoint(folder_, endpoint_stem(class_name, title));
  if (!fd) return false;
  ::close(*fd);
  return true;
}

Win32Result<std::intptr_t> SingleInstance::send_copy_data(std::string_view class_name, std::string_view title,
                                                          std::uint32_t dw_data, std::span<const std::uint8_t> bytes,
                                                          std::uint32_t timeout_ms) {
  if (auto code = failures_.take(SingleInstanceOp::Send)) return win32_fail(*code);
  if (bytes.size() > 0xFFFFFFFFu) return win32_fail(kErrorInvalidParameter);
  auto fd = connect_endpoint(folder_, endpoint_stem(class_name, title));
  if (!fd) return std::unexpected(fd.error());
  local_socket::set_timeouts(*fd, timeout_ms == 0 ? 1 : timeout_ms);
  std::byte header[12];
  std::memcpy(header, kMagic, 4);
  put_u32(header + 4, dw_data);
  put_u32(header + 8, static_cast<std::uint32_t>(bytes.size()));
  std::byte answer[8];
  errno = 0;
  bool sent = local_socket::write_all(*fd, header) && local_socket::write_all(*fd, std::as_bytes(bytes));
  int send_error = errno;
  errno = 0;
  bool answered = sent && local_socket::read_exact(*fd, answer);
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
