#include "http/api_server.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <optional>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <fmt/format.h>

#include "core/base/log.h"
#include "core/base/runtime_asio.h"
#include "core/json/json_writer.h"
#include "http/blocking_pool.h"
#include "http/clock_timers.h"
#include "http/loopback_guard.h"
#include "http/responses.h"
#include "platform/tcp_socket_owner.h"

namespace vantrell::http {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = beast::http;
using tcp = asio::ip::tcp;

namespace {

constexpr auto kUseTuple = asio::as_tuple(asio::use_awaitable);
constexpr std::size_t kHeaderLimit = 64 * 1024;

// What the timers, the stop request and the session share about one
// connection; touched only on the connection's strand.
struct Connection {
  explicit Connection(tcp::socket s) : socket(std::move(s)), wake(socket.get_executor()) {
    wake.expires_at(asio::steady_timer::time_point::max());
  }
  tcp::socket socket;
  asio::steady_timer wake;  // event streams wait on it; cancelled to wake
  std::uint64_t phase = 0;  // bumped whenever a time-out is disarmed
  bool timed_out = false;
  bool closing = false;
};

void parse_target(std::string_view target, ApiRequest& request) {
  request.target = std::string(target);
  std::string_view rest = target;
  if (!rest.starts_with('/')) {
    const std::size_t scheme_end = rest.find("://");
    if (scheme_end != std::string_view::npos) {
      rest.remove_prefix(scheme_end + 3);
      const std::size_t path_start = rest.find_first_of("/?#");
      request.authority = std::string(rest.substr(0, path_start));
      rest = path_start == std::string_view::npos ? std::string_view() : rest.substr(path_start);
    }
  }
  const std::size_t hash = rest.find('#');
  rest = rest.substr(0, hash);
  const std::size_t question = rest.find('?');
  request.path = std::string(rest.substr(0, question));
  if (question != std::string_view::npos) {
    request.has_query = true;
    request.query = std::string(rest.substr(question + 1));
  }
  if (request.path.empty()) request.path = "/";
}

ApiRequest request_head(const bhttp::request<bhttp::string_body>& message) {
  ApiRequest request;
  request.method = std::string(message.method_string());
  parse_target(message.target(), request);
  request.headers.reserve(8);
  for (const auto& field : message) request.headers.emplace_back(field.name_string(), field.value());
  return request;
}

std::string quoted_panic_text(std::string_view text) { return json::json_quote_string(text); }

platform::TcpEndpoint to_endpoint(const tcp::endpoint& endpoint) {
  platform::TcpEndpoint result;
  const auto address = endpoint.address();
  if (address.is_v4()) {
    result.address = address.to_v4().to_bytes();
  } else if (address.to_v6().is_v4_mapped()) {
    result.address = asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6()).to_bytes();
  }
  result.port = endpoint.port();
  return result;
}

bool same_user_peer(const tcp::socket& socket) {
  boost::system::error_code ec;
  const auto remote = socket.remote_endpoint(ec);
  if (ec) return false;
  const auto local = socket.local_endpoint(ec);
  if (ec) return false;
  const auto owner = platform::tcp_peer_owner(to_endpoint(remote), to_endpoint(local));
  return owner && *owner == platform::current_user_id();
}

}  // namespace

struct ApiServer::Impl : std::enable_shared_from_this<ApiServer::Impl> {
  Impl(Runtime& runtime, LoopbackListener listener, ApiRouter router, ServerOptions options)
      : io(io_context(runtime)),
        router(std::move(router)),
        options(options),
        timers(*options.clock),
        pool(options.blocking_threads),
        acceptor(io) {
    port = listener.port();
    acceptor.assign(tcp::v4(), listener.release());
  }

  asio::io_context& io;
  ApiRouter router;
  ServerOptions options;
  ClockTimers timers;
  BlockingPool pool;
  tcp::acceptor acceptor;
  std::uint16_t port = 0;

  std::mutex mutex;
  std::condition_variable ended;
  std::map<std::uint64_t, std::shared_ptr<Connection>> connections;
  std::uint64_t next_connection = 1;
  bool accepting_ended = false;
  bool stopping = false;
  std::atomic<std::uint64_t> refused{0};

  // A time-out for the current phase of `connection`: when it passes, the
  // socket's pending operations are cancelled and the session sees
  // timed_out.
  ClockTimers::Id arm(const std::shared_ptr<Connection>& connection, Nanos timeout) {
    const std::uint64_t phase = connection->phase;
    return timers.schedule_after(timeout, [connection, phase] {
      asio::post(connection->socket.get_executor(), [connection, phase] {
        if (connection->phase != phase) return;
        connection->timed_out = true;
        boost::system::error_code ignored;
        connection->socket.cancel(ignored);
      });
    });
  }
  void disarm(Connection& connection, ClockTimers::Id id) {
    ++connection.phase;
    timers.cancel(id);
  }

  // Each coroutine takes the owner as a parameter: parameters live in the
  // coroutine frame for its whole life.
  asio::awaitable<void> accept_loop(std::shared_ptr<Impl> self);
  asio::awaitable<void> session(std::shared_ptr<Impl> self, std::shared_ptr<Connection> connection);
  asio::awaitable<ApiResponse> run_blocking(BlockingBody& body);
  // Awaited coroutines take their arguments by reference, and awaited
  // operations get no temporaries with destructors: GCC 12 may destroy such
  // temporaries of a co_await expression twice.
  asio::awaitable<bool> write_response(Connection& connection, ApiResponse& response, bool head, bool keep_alive);
  asio::awaitable<void> write_final(Connection& connection, unsigned status, std::string_view text);
  asio::awaitable<void> serve_event_stream(const std::shared_ptr<Connection>& connection, ApiResponse& head,
                                           HostEventSubscription& subscription);
};

asio::awaitable<void> ApiServer::Impl::accept_loop(std::shared_ptr<Impl> self) {
  for (;;) {
    tcp::socket socket(asio::make_strand(io));
    auto [ec] = co_await acceptor.async_accept(socket, kUseTuple);
    if (ec) {
      if (ec == asio::error::operation_aborted || !acceptor.is_open()) break;
      continue;
    }
    if (options.same_user_only && !same_user_peer(socket)) {
      refused.fetch_add(1);
      boost::system::error_code ignored;
      socket.close(ignored);
      continue;
    }
    auto connection = std::make_shared<Connection>(std::move(socket));
    std::uint64_t id = 0;
    {
      std::lock_guard lock(mutex);
      if (stopping) break;
      id = next_connection++;
      connections.emplace(id, connection);
    }
    asio::co_spawn(connection->socket.get_executor(), session(self, connection),
                   [self, id](std::exception_ptr failure) {
                     if (failure) {
                       try {
                         std::rethrow_exception(failure);
                       } catch (const std::exception& e) {
                         log::target("vantrell_http::server").error("connection failed: {}", e.what());
                       } catch (...) {
                       }
                     }
                     std::lock_guard lock(self->mutex);
                     self->connections.erase(id);
                     self->ended.notify_all();
                   });
  }
  std::lock_guard lock(mutex);
  accepting_ended = true;
  ended.notify_all();
}

asio::awaitable<ApiResponse> ApiServer::Impl::run_blocking(BlockingBody& body) {
  Impl* self = this;
  auto initiation = [self, &body](auto handler) mutable {
        using Handler = decltype(handler);
        auto holder = std::make_shared<std::optional<Handler>>(std::move(handler));
        auto finish = [holder](ApiResponse response) {
          Handler h = std::move(**holder);
          auto executor = asio::get_associated_executor(h);
          asio::post(executor, [h = std::move(h), response = std::move(response)]() mutable {
            std::move(h)(std::move(response));
          });
        };
        auto spawn_error = self->pool.submit([finish, body = std::move(body)](std::uint64_t task) mutable {
          ApiResponse response;
          try {
            response = body();
          } catch (const std::exception& e) {
            response = join_failure_answer(
                fmt::format("task {} panicked with message {}", task, quoted_panic_text(e.what())));
          } catch (...) {
            response = join_failure_answer(fmt::format("task {} panicked", task));
          }
          finish(std::move(response));
        });
        if (spawn_error) finish(handler_failure_response("OS can't spawn worker thread: " + *spawn_error));
  };
  ApiResponse response =
      co_await asio::async_initiate<decltype(asio::use_awaitable), void(ApiResponse)>(std::move(initiation),
                                                                                      asio::use_awaitable);
  co_return response;
}

asio::awaitable<bool> ApiServer::Impl::write_response(Connection& connection, ApiResponse& response, bool head,
                                                      bool keep_alive) {
  bhttp::response<bhttp::string_body> message{static_cast<bhttp::status>(response.status), 11};
  std::optional<std::string> declared_length;
  for (auto& [name, value] : response.headers) {
    if (beast::iequals(name, "content-length")) {
      declared_length = value;
      continue;
    }
    message.insert(name, value);
  }
  message.keep_alive(keep_alive);
  if (head) {
    if (response.status != 204 && response.status != 304) {
      message.set(bhttp::field::content_length,
                  declared_length ? *declared_length : std::to_string(response.body.size()));
    }
  } else {
    message.body() = std::move(response.body);
    message.prepare_payload();
  }
  auto [ec, written] = co_await bhttp::async_write(connection.socket, message, kUseTuple);
  (void)written;
  co_return !ec;
}

asio::awaitable<void> ApiServer::Impl::write_final(Connection& connection, unsigned status, std::string_view text) {
  ApiResponse response = plain_answer(status, text);
  co_await write_response(connection, response, false, false);
}

asio::awaitable<void> ApiServer::Impl::serve_event_stream(const std::shared_ptr<Connection>& connection,
                                                          ApiResponse& head, HostEventSubscription& subscription) {
  Clock& clock = *options.clock;
  tcp::socket& socket = connection->socket;
  {
    bhttp::response<bhttp::empty_body> message{static_cast<bhttp::status>(head.status), 11};
    for (auto& [name, value] : head.headers) message.insert(name, value);
    message.keep_alive(false);
    bhttp::response_serializer<bhttp::empty_body> serializer{message};
    auto [ec, n] = co_await bhttp::async_write_header(socket, serializer, kUseTuple);
    (void)n;
    if (ec) co_return;
  }

  auto armed = std::make_shared<std::atomic<bool>>(false);
  auto executor = socket.get_executor();
  subscription.set_wake([armed, connection] {
    if (!armed->exchange(false)) return;
    asio::post(connection->socket.get_executor(), [connection] { connection->wake.cancel(); });
  });

  // Notices the client going away while the stream is idle.
  auto peer_gone = std::make_shared<bool>(false);
  asio::co_spawn(
      executor,
      [connection, peer_gone]() -> asio::awaitable<void> {
        std::array<char, 512> sink;
        for (;;) {
          auto [ec, n] = co_await connection->socket.async_read_some(asio::buffer(sink), kUseTuple);
          (void)n;
          if (ec) break;
        }
        *peer_gone = true;
        connection->wake.cancel();
      },
      asio::detached);

  const Nanos interval = options.event_keep_alive;
  SteadyTime last_frame = clock.steady_now();
  auto keep_alive_due = std::make_shared<bool>(false);
  auto schedule_keep_alive = [&] {
    return timers.schedule_at(last_frame + interval, [connection, keep_alive_due] {
      asio::post(connection->socket.get_executor(), [connection, keep_alive_due] {
        *keep_alive_due = true;
        connection->wake.cancel();
      });
    });
  };
  ClockTimers::Id keep_alive_timer = schedule_keep_alive();

  std::string frames = ": connected\n\n";
  bool closed = false;
  for (;;) {
    armed->store(true);
    // Everything held for this stream, as one write.
    for (;;) {
      auto message = subscription.try_recv();
      if (message) {
        frames += "data: ";
        frames += *message;
        frames += "\n\n";
      } else if (message.error().kind == BroadcastError::Lagged) {
        json::Object data;
        data.push_back("lagged", message.error().missed);
        frames += "data: ";
        frames += api_event_text(ApiEvent{"event", "nativeRefreshRequired", std::move(data)});
        frames += "\n\n";
      } else if (message.error().kind == BroadcastError::Closed) {
        closed = true;
        break;
      } else {
        break;
      }
      if (frames.size() >= 64 * 1024) break;
    }
    if (*keep_alive_due) {
      *keep_alive_due = false;
      if (frames.empty() && clock.steady_now() >= last_frame + interval) frames = ": ping\n\n";
      if (!frames.empty()) last_frame = clock.steady_now();
      keep_alive_timer = schedule_keep_alive();
    } else if (!frames.empty()) {
      last_frame = clock.steady_now();
    }
    if (!frames.empty()) {
      auto [ec, n] = co_await asio::async_write(socket, asio::buffer(frames), kUseTuple);
      (void)n;
      frames.clear();
      if (ec) break;
      continue;  // there may be more
    }
    if (closed || *peer_gone || connection->closing) break;
    auto [ec] = co_await connection->wake.async_wait(kUseTuple);
    (void)ec;
    connection->wake.expires_at(asio::steady_timer::time_point::max());
  }
  armed->store(false);
  timers.cancel(keep_alive_timer);
}

asio::awaitable<void> ApiServer::Impl::session([[maybe_unused]] std::shared_ptr<Impl> self,
                                              std::shared_ptr<Connection> connection) {
  tcp::socket& socket = connection->socket;
  beast::flat_buffer buffer;
  for (;;) {
    if (connection->closing) break;
    connection->timed_out = false;
    if (buffer.size() == 0) {
      const auto timer = arm(connection, options.idle_timeout);
      auto [ec, n] = co_await socket.async_read_some(buffer.prepare(16 * 1024), kUseTuple);
      disarm(*connection, timer);
      if (ec) break;  // idle time-out or the client left: nothing was read
      buffer.commit(n);
    }

    bhttp::request_parser<bhttp::string_body> parser;
    parser.header_limit(kHeaderLimit);
    parser.body_limit(options.body_limit);
    bool too_large = false;
    {
      const auto timer = arm(connection, options.head_timeout);
      auto [ec, n] = co_await bhttp::async_read_header(socket, buffer, parser, kUseTuple);
      (void)n;
      disarm(*connection, timer);
      if (ec == bhttp::error::body_limit) {
        too_large = true;
      } else if (ec) {
        if (connection->timed_out) {
          co_await write_final(*connection, 408, "Request Timeout");
        } else if (ec != asio::error::eof && ec != asio::error::connection_reset &&
                   ec != asio::error::operation_aborted) {
          co_await write_final(*connection, 400, "Bad Request");
        }
        break;
      }
    }

    ApiRequest request = request_head(parser.get());
    const bool head = request.method == "HEAD";
    bool keep_alive = parser.get().keep_alive();
    GuardStep step = loopback_guard_begin(request);
    if (auto* answer = std::get_if<ApiResponse>(&step)) {
      // Refused or a preflight: the body stays unread, so the connection
      // cannot go on when one is pending.
      if (too_large || !parser.is_done()) keep_alive = false;
      const bool written = co_await write_response(*connection, *answer, head, keep_alive);
      if (!written || !keep_alive) break;
      continue;
    }
    const PassedRequest passed = std::get<PassedRequest>(std::move(step));

    if (!too_large && !parser.is_done()) {
      const auto timer = arm(connection, options.body_timeout);
      auto [ec, n] = co_await bhttp::async_read(socket, buffer, parser, kUseTuple);
      (void)n;
      disarm(*connection, timer);
      if (ec == bhttp::error::body_limit) {
        too_large = true;
      } else if (ec) {
        if (connection->timed_out) co_await write_final(*connection, 408, "Request Timeout");
        break;
      }
    }
    if (too_large) {
      ApiResponse refusal =
          loopback_guard_finish(plain_answer(413, "Failed to buffer the request body: length limit exceeded"), passed);
      co_await write_response(*connection, refusal, head, false);
      break;
    }
    request.body = std::move(parser.get().body());

    HandlerOutcome outcome = router.handle(request);
    if (auto* stream = std::get_if<EventStreamAnswer>(&outcome)) {
      ApiResponse stream_head = loopback_guard_finish(std::move(stream->head), passed);
      co_await serve_event_stream(connection, stream_head, stream->subscription);
      break;
    }
    ApiResponse response;
    if (auto* work = std::get_if<BlockingWork>(&outcome)) {
      response = co_await run_blocking(work->body);
    } else {
      response = std::move(std::get<ApiResponse>(outcome));
    }
    response = loopback_guard_finish(std::move(response), passed);
    const bool written = co_await write_response(*connection, response, head, keep_alive);
    if (!written || !keep_alive) break;
  }
  boost::system::error_code ignored;
  socket.shutdown(tcp::socket::shutdown_send, ignored);
  socket.close(ignored);
}

ApiServer::ApiServer(Runtime& runtime, LoopbackListener listener, ApiRouter router, ServerOptions options)
    : impl_(std::make_shared<Impl>(runtime, std::move(listener), std::move(router), options)) {
  asio::co_spawn(impl_->acceptor.get_executor(), impl_->accept_loop(impl_), asio::detached);
}

ApiServer::~ApiServer() { stop(); }

std::uint16_t ApiServer::port() const { return impl_->port; }

std::uint64_t ApiServer::refused_peers() const { return impl_->refused.load(); }

void ApiServer::stop() {
  Impl& impl = *impl_;
  std::vector<std::shared_ptr<Connection>> open;
  {
    std::lock_guard lock(impl.mutex);
    if (impl.stopping) return;
    impl.stopping = true;
    for (const auto& [id, connection] : impl.connections) open.push_back(connection);
  }
  asio::post(impl.acceptor.get_executor(), [self = impl_] {
    boost::system::error_code ignored;
    self->acceptor.close(ignored);
  });
  for (const auto& connection : open) {
    asio::post(connection->socket.get_executor(), [connection] {
      connection->closing = true;
      boost::system::error_code ignored;
      connection->socket.shutdown(tcp::socket::shutdown_both, ignored);
      connection->socket.cancel(ignored);
      connection->wake.cancel();
    });
  }
  std::unique_lock lock(impl.mutex);
  impl.ended.wait(lock, [&] { return impl.accepting_ended && impl.connections.empty(); });
}

}  // namespace vantrell::http
