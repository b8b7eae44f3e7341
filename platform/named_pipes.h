#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/failure_plan.h"
#include "platform/win32_error.h"

namespace vantrell::platform {

enum class PipeOp { CreateServer, Accept, Connect, Read, Write };

// One connected end of a local named pipe: a duplex byte stream.
class PipeConnection {
 public:
  // `slot_fd`: the held slot of a client end (see NamedPipes::connect),
  // released with the connection; -1 for none.
  explicit PipeConnection(int fd, std::shared_ptr<FailurePlan<PipeOp>> failures = nullptr, int slot_fd = -1);
  ~PipeConnection();
  PipeConnection(const PipeConnection&) = delete;
  PipeConnection& operator=(const PipeConnection&) = delete;

  // Up to `buffer.size()` bytes; 0 when the peer closed its end.
  Win32Result<std::size_t> read(std::span<std::byte> buffer);
  // All of `data`; ERROR_NO_DATA (232) when the peer is gone.
  Win32Status write(std::span<const std::byte> data);
  // Ends the stream in both directions; a blocked read returns 0.
  void shutdown();

  // The descriptor, for an asynchronous runtime that waits on it; -1 after
  // `release_native_handle`, which hands ownership over.
  int native_handle() const { return fd_; }
  int release_native_handle();

 private:
  int fd_ = -1;
  std::shared_ptr<FailurePlan<PipeOp>> failures_;
  int slot_fd_ = -1;
};

// The server side of one pipe name: accepts clients of the same user until
// closed. One listener serves every instance of its name.
class PipeListener {
 public:
  virtual ~PipeListener() = default;
  // Blocks until a client of this user connects (clients of other users are
  // refused and counted); ERROR_OPERATION_ABORTED once closed.
  virtual Win32Result<std::unique_ptr<PipeConnection>> accept() = 0;
  // One accept that never waits, for an asynchronous runtime that waits on
  // `listen_handle()` becoming readable: the client, or nullptr when none of
  // this user is waiting now (a refused peer counts as none).
  virtual Win32Result<std::unique_ptr<PipeConnection>> try_accept() = 0;
  // The listening descriptor; owned by the listener.
  virtual int listen_handle() const = 0;
  // Wakes a blocked accept; later accepts fail at once.
  virtual void close() = 0;
  virtual std::size_t refused_peers() const = 0;
  // The socket path that stands for the pipe (tests use it to let another
  // user reach it).
  virtual const std::string& socket_path() const = 0;
};

// Local named pipes ("\\.\pipe\<name>") as Unix stream sockets in a folder
// only the user may enter (0700; sockets 0600). A name is served by one
// process at a time: a server that lives holds a lock beside its socket, so
// a second server fails and a stale socket of a dead server is replaced.
// Names are compared ignoring ASCII case. Thread-safe.
class NamedPipes {
 public:
  static constexpr int kMaxPipeInstances = 16;

  explicit NamedPipes(std::string folder);

  // CreateNamedPipeW. While a live server holds the name (this process
  // included) the result is ERROR_ACCESS_DENIED, as for a first instance.
  Win32Result<std::unique_ptr<PipeListener>> create_server(std::string_view name);
  // CreateFileW on the pipe: ERROR_FILE_NOT_FOUND when nobody serves it,
  // ERROR_PIPE_BUSY while kMaxPipeInstances connections to the name live
  // (across processes: each holds one of that many slot locks).
  Win32Result<std::unique_ptr<PipeConnection>> connect(std::string_view name);

  // The pipe's name without the "\\.\pipe\" prefix.
  static std::string_view pipe_name(std::string_view name_or_path);

  const std::string& folder() const { return folder_; }
  FailurePlan<PipeOp>& failures() { return *failures_; }

 private:
  std::string socket_path(std::string_view name) const;

  std::string folder_;
  std::shared_ptr<FailurePlan<PipeOp>> failures_;
};

}  // namespace vantrell::platform
