#include "platform/named_pipes.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "core/base/text.h"
#include "platform/local_socket.h"
#include "platform/private_folder.h"

namespace vantrell::platform {

// ---------------------------------------------------------------- connection

PipeConnection::PipeConnection(int fd, std::shared_ptr<FailurePlan<PipeOp>> failures, int slot_fd)
    : fd_(fd), failures_(std::move(failures)), slot_fd_(slot_fd) {}

PipeConnection::~PipeConnection() {
  if (fd_ >= 0) ::close(fd_);
  if (slot_fd_ >= 0) ::close(slot_fd_);
}

Win32Result<std::size_t> PipeConnection::read(std::span<std::byte> buffer) {
  if (failures_) {
    if (auto code = failures_->take(PipeOp::Read)) return win32_fail(*code);
  }
  if (fd_ < 0) return win32_fail(kErrorInvalidHandle);
  for (;;) {
    ssize_t n = ::recv(fd_, buffer.data(), buffer.size(), 0);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno == EINTR) continue;
    if (errno == ECONNRESET) return std::size_t{0};
    return std::unexpected(Win32Error::from_errno(errno, "pipe read"));
  }
}

Win32Status PipeConnection::write(std::span<const std::byte> data) {
  if (failures_) {
    if (auto code = failures_->take(PipeOp::Write)) return win32_fail(*code);
  }
  if (fd_ < 0) return win32_fail(kErrorInvalidHandle);
  while (!data.empty()) {
    ssize_t n = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EPIPE || errno == ECONNRESET)) return win32_fail(kErrorNoData);
    if (n <= 0) return std::unexpected(Win32Error::from_errno(errno, "pipe write"));
    data = data.subspan(static_cast<std::size_t>(n));
  }
  return {};
}

void PipeConnection::shutdown() {
  if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
}

int PipeConnection::release_native_handle() {
  int fd = fd_;
  fd_ = -1;
  return fd;
}

// ---------------------------------------------------------------- listener

namespace {

class SocketPipeListener final : public PipeListener {
 public:
  SocketPipeListener(int listen_fd, int lock_fd, std::string path, std::shared_ptr<FailurePlan<PipeOp>> failures)
      : listen_fd_(listen_fd), lock_fd_(lock_fd), path_(std::move(path)), failures_(std::move(failures)) {}

  ~SocketPipeListener() override {
    ::unlink(path_.c_str());
    ::close(listen_fd_);
    ::close(lock_fd_);  // releases the name last
  }

  Win32Result<std::unique_ptr<PipeConnection>> accept() override {
    if (auto code = failures_->take(PipeOp::Accept)) return win32_fail(*code);
    for (;;) {
      if (closed_.load()) return win32_fail(kErrorOperationAborted);
      if (!local_socket::wait_for_client(listen_fd_, waker_)) return win32_fail(kErrorOperationAborted);
      int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) {
        if (errno == EINTR || errno == ECONNABORTED || errno == EAGAIN) continue;
        return std::unexpected(Win32Error::from_errno(errno, "accept"));
      }
      if (!same_user(fd)) continue;
      return std::make_unique<PipeConnection>(fd, failures_);
    }
  }

  Win32Result<std::unique_ptr<PipeConnection>> try_accept() override {
    if (auto code = failures_->take(PipeOp::Accept)) return win32_fail(*code);
    for (;;) {
      if (closed_.load()) return win32_fail(kErrorOperationAborted);
      int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) {
        if (errno == EINTR || errno == ECONNABORTED) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return std::unique_ptr<PipeConnection>();
        return std::unexpected(Win32Error::from_errno(errno, "accept"));
      }
      if (!same_user(fd)) continue;
      return std::make_unique<PipeConnection>(fd, failures_);
    }
  }

  int listen_handle() const override { return listen_fd_; }

  void close() override {
    closed_.store(true);
    waker_.wake();
  }

  std::size_t refused_peers() const override { return refused_.load(); }
  const std::string& socket_path() const override { return path_; }

 private:
  // Closes and counts a peer of another user.
  bool same_user(int fd) {
    auto peer = local_socket::peer_of(fd);
    if (peer && peer->uid == ::geteuid()) return true;
    ++refused_;
    ::close(fd);
    return false;
  }

  int listen_fd_;
  int lock_fd_;
  std::string path_;
  std::shared_ptr<FailurePlan<PipeOp>> failures_;
  local_socket::Waker waker_;
  std::atomic<bool> closed_{false};
  std::atomic<std::size_t> refused_{0};
};

}  // namespace

// ---------------------------------------------------------------- service

NamedPipes::NamedPipes(std::string folder)
    : folder_(std::move(folder)), failures_(std::make_shared<FailurePlan<PipeOp>>()) {}

std::string_view NamedPipes::pipe_name(std::string_view name_or_path) {
  for (std::string_view prefix : {"\\\\.\\pipe\\", "\\\\?\\pipe\\"}) {
    if (text::starts_with_ascii_ci(name_or_path, prefix)) return name_or_path.substr(prefix.size());
  }
  return name_or_path;
}

std::string NamedPipes::socket_path(std::string_view name) const {
  return folder_ + "/" + object_file_name(text::ascii_lower(pipe_name(name)));
}

Win32Result<std::unique_ptr<PipeListener>> NamedPipes::create_server(std::string_view name) {
  if (auto code = failures_->take(PipeOp::CreateServer)) return win32_fail(*code);
  if (pipe_name(name).empty()) return win32_fail(kErrorInvalidName);
  if (auto made = ensure_private_folder(folder_); !made) return std::unexpected(made.error());
  std::string path = socket_path(name);
  std::string lock_path = path + ".lock";
  int lock_fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lock_fd < 0) return std::unexpected(Win32Error::from_errno(errno, "open " + lock_path));
  if (::flock(lock_fd, LOCK_EX | LOCK_NB) != 0) {
    int error = errno;
    ::close(lock_fd);
    if (error == EWOULDBLOCK) return win32_fail(kErrorAccessDenied, "another server holds the pipe");
    return std::unexpected(Win32Error::from_errno(error, "flock " + lock_path));
  }
  // Whatever socket file is there belongs to a server that is gone.
  auto fd = local_socket::listen_at(path, false);
  if (!fd) {
    ::close(lock_fd);
    return std::unexpected(fd.error());
  }
  // Accepts never block on a client that went away between the wake-up and
  // the accept; the blocking accept waits for readiness itself.
  ::fcntl(*fd, F_SETFL, ::fcntl(*fd, F_GETFL) | O_NONBLOCK);
  return std::make_unique<SocketPipeListener>(*fd, lock_fd, path, failures_);
}

namespace {

constexpr int kUnslotted = -2;

// Takes the first free one of the name's slot locks; a process that dies
// frees its slots with it. -1 with errno 0 when every slot is held;
// kUnslotted for a peer that may not keep slots in the folder (another user,
// whom the server refuses anyway).
int take_pipe_slot(const std::string& socket_path) {
  for (int i = 0; i < NamedPipes::kMaxPipeInstances; ++i) {
    const std::string path = socket_path + ".slot-" + std::to_string(i);
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return errno == EACCES || errno == EPERM ? kUnslotted : -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    const int error = errno;
    ::close(fd);
    if (error != EWOULDBLOCK) {
      errno = error;
      return -1;
    }
  }
  errno = 0;
  return -1;
}

}  // namespace

Win32Result<std::unique_ptr<PipeConnection>> NamedPipes::connect(std::string_view name) {
  if (auto code = failures_->take(PipeOp::Connect)) return win32_fail(*code);
  const std::string path = socket_path(name);
  auto fd = local_socket::connect_to(path);
  if (!fd) return std::unexpected(fd.error());
  int slot = take_pipe_slot(path);
  if (slot == kUnslotted) slot = -1;
  else if (slot < 0) {
    const int error = errno;
    ::close(*fd);
    if (error == 0) return win32_fail(kErrorPipeBusy, "all pipe instances are busy");
    return std::unexpected(Win32Error::from_errno(error, "pipe slot of " + path));
  }
  return std::make_unique<PipeConnection>(*fd, failures_, slot);
}

}  // namespace vantrell::platform
