#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/failure_plan.h"
#include "platform/win32_error.h"

namespace vantrell::platform {

// The thread that serves an endpoint's requests.
inline constexpr std::string_view kCopyDataThreadName = "vantrell-instance";

// A held named lock (a named mutex of the user's session). Releasing is
// destruction; the lock also goes when the process dies.
class NamedLock {
 public:
  virtual ~NamedLock() = default;
};

// One WM_COPYDATA request.
struct CopyData {
  std::uint32_t dw_data = 0;
  std::vector<std::uint8_t> bytes;  // cbData bytes at lpData
};

// Answers one request; the value is the message's result.
using CopyDataHandler = std::function<std::intptr_t(const CopyData&)>;

// A hidden window other processes find by class name and title and send
// WM_COPYDATA to. Requests are handled one at a time on the endpoint's own
// thread. Each request must arrive whole within 2 s of its connection; the
// endpoint reads several at once so a slow sender delays only itself.
// Destruction stops it; no request is handled afterwards.
class CopyDataEndpoint {
 public:
  virtual ~CopyDataEndpoint() = default;
};

enum class SingleInstanceOp { CreateLock, CreateEndpoint, Send };

// The largest request the endpoint reads; longer ones are dropped unread
// and their sender sees the request dropped.
inline constexpr std::size_t kCopyDataReadLimit = 0x20000;

// Named locks and the copy-data channel between instances of the program,
// real across the processes of one user: locks are flock() locks on files,
// endpoints are Unix sockets, both in a private folder (0700). Peers of
// another user are refused. Thread-safe.
class SingleInstance {
 public:
  // `folder`: a host folder only this user may enter (created when missing).
  explicit SingleInstance(std::string folder);

  // CreateMutexW with a name: the held lock, or ERROR_ALREADY_EXISTS while
  // any holder (this process included) lives. Names are case-sensitive.
  Win32Result<std::unique_ptr<NamedLock>> create_named_lock(std::string_view name);

  // CreateWindowExW of a hidden window with this class name and title.
  Win32Result<std::unique_ptr<CopyDataEndpoint>> create_copy_data_endpoint(std::string_view class_name,
                                                                           std::string_view title,
                                                                           CopyDataHandler handler);
  // FindWindowW(class name, title): whether a live endpoint exists.
  bool find_endpoint(std::string_view class_name, std::string_view title);
  // FindWindowW, then SendMessageTimeoutW(WM_COPYDATA, SMTO_ABORTIFHUNG):
  // the handler's result; ERROR_FILE_NOT_FOUND when no endpoint lives,
  // ERROR_TIMEOUT when connecting, sending and the answer together take
  // longer than `timeout_ms`.
  Win32Result<std::intptr_t> send_copy_data(std::string_view class_name, std::string_view title,
                                            std::uint32_t dw_data, std::span<const std::uint8_t> bytes,
                                            std::uint32_t timeout_ms);

  const std::string& folder() const { return folder_; }
  FailurePlan<SingleInstanceOp>& failures() { return failures_; }

 private:
  std::string endpoint_stem(std::string_view class_name, std::string_view title) const;

  std::string folder_;
  FailurePlan<SingleInstanceOp> failures_;
};

}  // namespace vantrell::platform
