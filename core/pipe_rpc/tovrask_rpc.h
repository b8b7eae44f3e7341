#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/clock.h"
#include "core/base/error.h"
#include "core/json/json_value.h"
#include "core/pipe_rpc/pipe_frame.h"

// The calling side of the automation host's pipe link: one live connection,
// its outbound queue and pending replies, the registry of connections, and
// the calls the program makes to the plug-in.
//
// Lock order: the registry lock before a connection's state lock; no lock is
// held while a call waits. Guards and cancel checks run under the state lock
// and must not call back into this file.
namespace vantrell {

inline constexpr std::string_view kFirstTovraskPipeName = "Wendlebrooks_Vantrell_Lisker_PipeRpc_OZMB2026";
inline constexpr std::string_view kSecondTovraskPipeName = "Wendlebrooks_Vantrell_Lisker_PipeRpc_V2_OZMB2026";

inline constexpr std::size_t kPipeOutboundCapacity = 64;
inline constexpr std::size_t kMaxPendingTovraskCalls = 64;
inline constexpr Nanos kPipeWriteDeadline = std::chrono::seconds(8);
inline constexpr Nanos kTovraskCancelPoll = std::chrono::milliseconds(10);

// Answers nothing when the side effect is allowed, else the refusal text.
using SideEffectGuard = std::function<std::optional<std::string>()>;
// True when the caller no longer wants the answer.
using CancelCheck = std::function<bool()>;

// A `stopped` flag with a wake-all notice. Waiters either wait on the flag
// through a Clock or subscribe a callback (the connection loops, which must
// not block their thread). Thread-safe.
class PipeStopSignal {
 public:
  void set();
  // Back to not stopped (before the servers start again).
  void reset();
  bool is_stopped() const;

  // Runs `wake` once when the signal is set (at once when it is set
  // already); the token cancels the subscription.
  std::uint64_t subscribe(std::function<void()> wake);
  void unsubscribe(std::uint64_t token);

  // Waits until the signal is set or the deadline passes; true when set.
  bool wait_until(Clock& clock, SteadyTime deadline);

 private:
  mutable std::mutex mutex_;
  std::condition_variable_any changed_;
  bool stopped_ = false;
  std::uint64_t next_token_ = 0;
  std::map<std::uint64_t, std::function<void()>> subscribers_;
};

struct PipeOutboundItem {
  PipeRpcMessage message;
  SteadyTime deadline;
  std::shared_ptr<const SideEffectGuard> guard;
};

// The bounded outbound queue of one connection (64 items). Offers never
// wait; `on_item` tells the writer that an item arrived.
class PipeOutboundQueue {
 public:
  enum class Offer { Queued, Full, Closed };

  Offer offer(PipeOutboundItem item);
  std::optional<PipeOutboundItem> take();
  void close();
  bool is_closed() const;
  // Set once by the connection loop before the first offer can reach it.
  void set_on_item(std::function<void()> on_item);

 private:
  mutable std::mutex mutex_;
  std::deque<PipeOutboundItem> items_;
  bool closed_ = false;
  std::function<void()> on_item_;
};

// One call's reply slot: holds one call result.
struct TovraskReplySlot {
  std::mutex mutex;
  std::condition_variable_any arrived;
  std::optional<Result<json::Value>> result;

  void put(Result<json::Value> value);
};

// One live pipe connection with the automation host's plug-in.
struct TovraskConnection {
  TovraskConnection(std::string pipe_name, Clock& clock) : pipe_name(std::move(pipe_name)), clock(&clock) {}

  const std::string pipe_name;
  Clock* const clock;
  PipeOutboundQueue outbound;
  std::atomic<std::uint64_t> next_request_id{0};

  // The state lock guards `pending` and `open`; `ready` is written under it
  // (only while open) and may be read without it.
  std::mutex state_mutex;
  std::map<std::int64_t, std::shared_ptr<TovraskReplySlot>> pending;
  bool open = true;
  std::atomic<bool> ready{false};

  // Set once the connection is closed; the loop waits on it.
  PipeStopSignal close_notice;
};

using TovraskConnectionPtr = std::shared_ptr<TovraskConnection>;

// The live connections in registration order.
struct TovraskConnections {
  std::mutex mutex;
  std::vector<TovraskConnectionPtr> list;
};

TovraskConnectionPtr new_tovrask_connection(std::string pipe_name, Clock& clock);
// Appends the connection to the registry.
void register_tovrask_connection(TovraskConnections& registry, TovraskConnectionPtr connection);

// Issues one call and blocks until its reply, its deadline or its cancel.
// Never retried; every failure is an error with the link's own text.
Result<json::Value> tovrask_rpc_call(TovraskConnection& connection, std::string_view method, json::Value payload,
                                     Nanos timeout, std::shared_ptr<const SideEffectGuard> guard = nullptr,
                                     const CancelCheck& is_cancelled = nullptr);

// Hands a "response" or "error" message to the call waiting for its id, or
// drops it when none waits.
void deliver_reply(TovraskConnection& connection, const PipeRpcMessage& message);

// Queues a message that needs no reply (write deadline now + 8 s). A queue
// that cannot take it counts as dead: the connection is closed.
void enqueue_pipe_message(TovraskConnection& connection, PipeRpcMessage message);

// Ends every waiting call with "Tovrask RPC 连接已断开；请求未重试。", marks the
// connection closed and wakes its loop. Closing twice is harmless.
void close_tovrask_connection(TovraskConnection& connection);
void close_all_tovrask_connections(TovraskConnections& registry);
// Closes the connection and removes it (by identity) from the registry.
void drop_tovrask_connection(TovraskConnections& registry, const TovraskConnectionPtr& connection);

// The connection callers use: among ready and open ones the newest that came
// in on the first pipe name, else the newest of all.
TovraskConnectionPtr active_plugin_connection(TovraskConnections& registry);

// One keep-alive attempt: "tovrask.ping" with a null payload and 2 s.
Result<json::Value> tovrask_ping(TovraskConnection& connection);

// Keys of objects, recursively, with their first character lower-cased
// (full Unicode mapping); a later duplicate replaces the earlier value in
// the earlier position.
json::Value camel_case_keys(json::Value value);

// "2" for two seconds, "1.5" for one and a half: the time-out as a 32-bit
// float in its shortest form.
std::string tovrask_timeout_seconds_text(Nanos timeout);

}  // namespace vantrell
