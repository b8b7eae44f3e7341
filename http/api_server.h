#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/base/clock.h"
#include "core/base/runtime.h"
#include "http/body_readers.h"
#include "http/loopback_listener.h"
#include "http/router.h"

// The HTTP/1.1 server of the local API on the runtime's event loop: one
// coroutine per connection, keep-alive with requests answered in order, the
// guard around every request, blocking bodies on the API's own pool, and the
// event streams.
namespace vantrell::http {

struct ServerOptions {
  // A request head must arrive within this time of its first byte.
  Nanos head_timeout = std::chrono::seconds(10);
  // Its body within this time of the end of the head.
  Nanos body_timeout = std::chrono::seconds(30);
  // A kept-alive connection without a new request is closed after this.
  Nanos idle_timeout = std::chrono::seconds(60);
  // An event stream sends a keep-alive this long after its last frame.
  Nanos event_keep_alive = std::chrono::seconds(25);
  std::size_t body_limit = kBodyLimit;
  std::size_t blocking_threads = 64;
  // Connections from sockets of other users are closed unanswered.
  bool same_user_only = true;
  Clock* clock = &system_clock();
};

class ApiServer {
 public:
  // Serves `router` on `listener` until stopped.
  ApiServer(Runtime& runtime, LoopbackListener listener, ApiRouter router, ServerOptions options = {});
  ~ApiServer();  // stop()
  ApiServer(const ApiServer&) = delete;
  ApiServer& operator=(const ApiServer&) = delete;

  std::uint16_t port() const;
  // Stops accepting, closes every connection (event streams included), lets
  // running blocking bodies finish, and waits until every connection has
  // ended. Not from a thread of the runtime.
  void stop();

  // Connections refused because their socket belonged to another user.
  std::uint64_t refused_peers() const;

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace vantrell::http
