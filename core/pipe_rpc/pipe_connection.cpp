#include "core/pipe_rpc/pipe_connection.h"

#include <atomic>
#include <map>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/local/stream_protocol.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>

#include "core/pipe_rpc/pipe_link_context.h"

namespace vantrell::pipe_link {

namespace asio = boost::asio;
using Socket = asio::local::stream_protocol::socket;

namespace {

// The requests of the peer being handled, with their cancel flags and the
// connection's permits.
struct InboundRequests {
  std::mutex mutex;
  std::map<std::int64_t, std::shared_ptr<std::atomic<bool>>> cancel_flags;
  std::atomic<int> permits{kInboundRequestPermits};
};

// A wait on the Clock that runs on the blocking pool and can be called off.
struct ClockAlarm {
  std::mutex mutex;
  std::condition_variable_any changed;
  bool called_off = false;

  void call_off() {
    {
      std::lock_guard lock(mutex);
      called_off = true;
    }
    changed.notify_all();
  }
};

// The state of one connection loop; everything but the inbound requests is
// touched on the event loop's thread only.
struct LoopState {
  LoopState(std::shared_ptr<LinkContext> context, TovraskConnectionPtr connection, int fd)
      : context(std::move(context)),
        connection(std::move(connection)),
        socket(this->context->io, asio::local::stream_protocol(), fd),
        writer_wake(this->context->io, asio::steady_timer::time_point::max()),
        done(this->context->io, asio::steady_timer::time_point::max()) {}

  std::shared_ptr<LinkContext> context;
  TovraskConnectionPtr connection;
  PipeRequestHandler handler;
  Socket socket;
  asio::steady_timer writer_wake;
  asio::steady_timer done;
  std::shared_ptr<InboundRequests> inbound = std::make_shared<InboundRequests>();
  bool finished = false;
  std::optional<std::string> end_text;

  // The first activity to finish ends the loop.
  void finish(std::optional<std::string> text) {
    if (finished) return;
    finished = true;
    end_text = std::move(text);
    boost::system::error_code ignored;
    socket.shutdown(Socket::shutdown_both, ignored);
    socket.close(ignored);
    writer_wake.cancel();
    done.cancel();
  }
};

using State = std::shared_ptr<LoopState>;

// ---------------------------------------------------------------- requests

void run_inbound_request(const PipeRpcMessage& message, const std::shared_ptr<std::atomic<bool>>& cancel_flag,
                         TovraskConnection& connection, const PipeRequestHandler& handler, InboundRequests& inbound) {
  const auto is_open = [&] {
    std::lock_guard lock(connection.state_mutex);
    return connection.open;
  };
  std::optional<PipeRpcMessage> reply;
  bool handler_failed = false;
  if (!cancel_flag->load() && is_open()) {
    try {
      reply = handler(message);
    } catch (...) {
      handler_failed = true;
    }
  }
  inbound.permits.fetch_add(1);
  {
    std::lock_guard lock(inbound.mutex);
    inbound.cancel_flags.erase(message.id);
  }
  if (cancel_flag->load() || !is_open()) return;
  if (reply) {
    enqueue_pipe_message(connection, std::move(*reply));
  } else if (handler_failed) {
    enqueue_pipe_message(connection, pipe_error_message(message.id, "remote_error", "Vantrell RPC handler failed."));
  }
}

// Routes one decoded message; an end text when the connection must end.
std::optional<std::string> route_message(const State& state, PipeRpcMessage message) {
  TovraskConnection& connection = *state->connection;
  if (message.type == "response" || message.type == "error") {
    deliver_reply(connection, message);
    return std::nullopt;
  }
  InboundRequests& inbound = *state->inbound;
  if (message.type == "cancel") {
    std::lock_guard lock(inbound.mutex);
    if (auto found = inbound.cancel_flags.find(message.id); found != inbound.cancel_flags.end()) {
      found->second->store(true);
    }
    return std::nullopt;
  }
  if (message.type != "request") return std::string("Invalid pipe RPC message type.");
  if (inbound.permits.fetch_sub(1) <= 0) {
    inbound.permits.fetch_add(1);
    enqueue_pipe_message(connection, pipe_error_message(message.id, "remote_error", "Vantrell RPC is busy."));
    return std::nullopt;
  }
  auto flag = std::make_shared<std::atomic<bool>>(false);
  {
    std::lock_guard lock(inbound.mutex);
    if (!inbound.cancel_flags.emplace(message.id, flag).second) {
      inbound.permits.fetch_add(1);
      return std::string("Duplicate inbound pipe RPC request ID.");
    }
  }
  asio::post(state->context->blocking, [connection = state->connection, handler = state->handler,
                                        inbound = state->inbound, flag, message = std::move(message)] {
    run_inbound_request(message, flag, *connection, handler, *inbound);
  });
  return std::nullopt;
}

// ---------------------------------------------------------------- reader

asio::awaitable<void> read_frames(State state) {
  for (;;) {
    unsigned char prefix[kPipeFrameHeader];
    boost::system::error_code ec;
    co_await asio::async_read(state->socket, asio::buffer(prefix, 1), asio::redirect_error(asio::use_awaitable, ec));
    if (ec == asio::error::eof) co_return state->finish(std::nullopt);
    if (ec) co_return state->finish(ec.message());
    co_await asio::async_read(state->socket, asio::buffer(prefix + 1, 3), asio::redirect_error(asio::use_awaitable, ec));
    if (ec == asio::error::eof) co_return state->finish("early eof");
    if (ec) co_return state->finish(ec.message());
    const std::uint32_t length = pipe_frame_length(prefix);
    if (auto refused = check_pipe_frame_length(length)) co_return state->finish(std::move(refused));
    std::string body(length, '\0');
    co_await asio::async_read(state->socket, asio::buffer(body), asio::redirect_error(asio::use_awaitable, ec));
    if (ec == asio::error::eof) co_return state->finish("early eof");
    if (ec) co_return state->finish(ec.message());
    auto message = decode_pipe_message(body);
    if (!message) co_return state->finish(message.error().to_string());
    if (auto end = route_message(state, std::move(*message))) co_return state->finish(std::move(end));
  }
}

// ---------------------------------------------------------------- writer

bool still_pending(TovraskConnection& connection, const PipeOutboundItem& item) {
  if (item.message.type != "request") return true;
  if (connection.clock->steady_now() >= item.deadline) return false;
  std::lock_guard lock(connection.state_mutex);
  return connection.pending.contains(item.message.id);
}

// Writes the whole frame. The deadline counts only while the pipe makes the
// write wait: what the pipe takes at once is written even past it.
asio::awaitable<std::optional<std::string>> write_frame(State state, const std::string& frame, SteadyTime deadline) {
  boost::system::error_code ec;
  state->socket.non_blocking(true, ec);
  std::size_t written = 0;
  while (!ec && written < frame.size()) {
    const std::size_t n = state->socket.write_some(asio::buffer(frame.data() + written, frame.size() - written), ec);
    if (!ec && n == 0) co_return std::string("failed to write whole buffer");
    written += n;
  }
  if (!ec) co_return std::nullopt;
  if (ec != asio::error::would_block && ec != asio::error::try_again) co_return ec.message();

  auto alarm = std::make_shared<ClockAlarm>();
  auto timed_out = std::make_shared<bool>(false);
  Clock& clock = state->context->clock;
  asio::post(state->context->blocking, [alarm, timed_out, state, &clock, deadline] {
    std::unique_lock lock(alarm->mutex);
    if (clock.wait_until(lock, alarm->changed, deadline, [&] { return alarm->called_off; })) return;
    asio::post(state->context->io, [alarm, timed_out, state] {
      if (alarm->called_off) return;
      *timed_out = true;
      boost::system::error_code ignored;
      state->socket.cancel(ignored);
    });
  });
  ec = {};
  co_await asio::async_write(state->socket, asio::buffer(frame.data() + written, frame.size() - written),
                             asio::redirect_error(asio::use_awaitable, ec));
  alarm->call_off();
  if (*timed_out) co_return std::string("Pipe RPC write timed out.");
  if (ec) co_return ec.message();
  co_return std::nullopt;
}

asio::awaitable<void> write_items(State state) {
  TovraskConnection& connection = *state->connection;
  while (!state->finished) {
    auto item = connection.outbound.take();
    if (!item) {
      if (connection.outbound.is_closed()) co_return state->finish(std::nullopt);
      boost::system::error_code ignored;
      state->writer_wake.expires_at(asio::steady_timer::time_point::max());
      co_await state->writer_wake.async_wait(asio::redirect_error(asio::use_awaitable, ignored));
      continue;
    }
    if (!still_pending(connection, *item)) continue;
    auto frame = encode_pipe_frame(item->message);
    if (!frame) co_return state->finish(frame.error().to_string());
    if (item->guard && *item->guard) {
      if (auto refusal = (*item->guard)()) {
        std::shared_ptr<TovraskReplySlot> slot;
        {
          std::lock_guard lock(connection.state_mutex);
          if (auto found = connection.pending.find(item->message.id); found != connection.pending.end()) {
            slot = std::move(found->second);
            connection.pending.erase(found);
          }
        }
        if (slot) slot->put(fail(Error::other(std::move(*refusal))));
        continue;
      }
    }
    if (!still_pending(connection, *item)) continue;
    if (auto failed = co_await write_frame(state, *frame, item->deadline)) {
      co_return state->finish(std::move(failed));
    }
  }
}

// ---------------------------------------------------------------- ping

// Runs on the blocking pool: up to 40 attempts, 50 ms apart, until the peer
// answers "pong" or the connection closes.
void ping_until_ready(const TovraskConnectionPtr& connection) {
  Clock& clock = *connection->clock;
  for (int attempt = 1;; ++attempt) {
    auto result = tovrask_ping(*connection);
    if (result && result->as_string() && *result->as_string() == "pong") {
      std::lock_guard lock(connection->state_mutex);
      if (connection->open) connection->ready.store(true);
      return;
    }
    if (connection->close_notice.wait_until(clock, clock.deadline_after(kPingPause))) return;
    if (attempt >= kPingAttempts) return;
  }
}

}  // namespace

asio::awaitable<std::optional<std::string>> serve_pipe_connection(std::shared_ptr<LinkContext> context,
                                                                  std::unique_ptr<platform::PipeConnection> pipe,
                                                                  std::string pipe_name,
                                                                  std::shared_ptr<PipeStopSignal> abort) {
  auto connection = new_tovrask_connection(std::move(pipe_name), context->clock);
  register_tovrask_connection(*context->registry, connection);
  auto state = std::make_shared<LoopState>(context, connection, pipe->release_native_handle());
  state->handler = make_pipe_request_handler(context->services);

  asio::io_context& io = context->io;
  std::weak_ptr<LoopState> weak = state;
  const auto wake_writer = [&io, weak] {
    asio::post(io, [weak] {
      if (auto alive = weak.lock()) alive->writer_wake.cancel();
    });
  };
  const auto end_loop = [&io, weak] {
    asio::post(io, [weak] {
      if (auto alive = weak.lock()) alive->finish(std::nullopt);
    });
  };
  connection->outbound.set_on_item(wake_writer);
  const auto stop_token = context->stop->subscribe(end_loop);
  const auto abort_token = abort->subscribe(end_loop);
  connection->close_notice.subscribe(end_loop);

  asio::co_spawn(io, read_frames(state), asio::detached);
  asio::co_spawn(io, write_items(state), asio::detached);
  asio::post(context->blocking, [connection] { ping_until_ready(connection); });

  while (!state->finished) {
    boost::system::error_code ignored;
    co_await state->done.async_wait(asio::redirect_error(asio::use_awaitable, ignored));
  }
  context->stop->unsubscribe(stop_token);
  abort->unsubscribe(abort_token);
  drop_tovrask_connection(*context->registry, connection);
  connection->outbound.close();
  co_return state->end_text;
}

}  // namespace vantrell::pipe_link
