#include "core/pipe_rpc/tovrask_rpc.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/base/first_char_case.h"

namespace vantrell {

namespace {

constexpr std::string_view kDisconnected = "Tovrask RPC 连接已断开。";
constexpr std::string_view kCutOff = "Tovrask RPC 连接已断开；请求未重试。";
constexpr std::string_view kPendingFull = "Tovrask RPC 请求队列已满。";
constexpr std::string_view kSendUnavailable = "Tovrask RPC 发送队列不可用。";
constexpr std::string_view kCancelled = "Tovrask RPC 搜索已取消。";

Result<json::Value> call_error(std::string_view text) { return fail(Error::other(std::string(text))); }

void remove_pending(TovraskConnection& connection, std::int64_t id) {
  std::lock_guard lock(connection.state_mutex);
  connection.pending.erase(id);
}

}  // namespace

// ---------------------------------------------------------------- stop signal

void PipeStopSignal::set() {
  std::map<std::uint64_t, std::function<void()>> wake;
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    wake.swap(subscribers_);
  }
  changed_.notify_all();
  for (auto& [token, callback] : wake) callback();
}

void PipeStopSignal::reset() {
  std::lock_guard lock(mutex_);
  stopped_ = false;
}

bool PipeStopSignal::is_stopped() const {
  std::lock_guard lock(mutex_);
  return stopped_;
}

std::uint64_t PipeStopSignal::subscribe(std::function<void()> wake) {
  std::unique_lock lock(mutex_);
  const std::uint64_t token = ++next_token_;
  if (stopped_) {
    lock.unlock();
    wake();
    return token;
  }
  subscribers_.emplace(token, std::move(wake));
  return token;
}

void PipeStopSignal::unsubscribe(std::uint64_t token) {
  std::lock_guard lock(mutex_);
  subscribers_.erase(token);
}

bool PipeStopSignal::wait_until(Clock& clock, SteadyTime deadline) {
  std::unique_lock lock(mutex_);
  return clock.wait_until(lock, changed_, deadline, [&] { return stopped_; });
}

// ---------------------------------------------------------------- queue

PipeOutboundQueue::Offer PipeOutboundQueue::offer(PipeOutboundItem item) {
  std::function<void()> notify;
  {
    std::lock_guard lock(mutex_);
    if (closed_) return Offer::Closed;
    if (items_.size() >= kPipeOutboundCapacity) return Offer::Full;
    items_.push_back(std::move(item));
    notify = on_item_;
  }
  if (notify) notify();
  return Offer::Queued;
}

std::optional<PipeOutboundItem> PipeOutboundQueue::take() {
  std::lock_guard lock(mutex_);
  if (items_.empty()) return std::nullopt;
  PipeOutboundItem item = std::move(items_.front());
  items_.pop_front();
  return item;
}

void PipeOutboundQueue::close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  items_.clear();
  on_item_ = nullptr;
}

bool PipeOutboundQueue::is_closed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

void PipeOutboundQueue::set_on_item(std::function<void()> on_item) {
  std::lock_guard lock(mutex_);
  on_item_ = std::move(on_item);
}

void TovraskReplySlot::put(Result<json::Value> value) {
  {
    std::lock_guard lock(mutex);
    if (result) return;
    result = std::move(value);
  }
  arrived.notify_all();
}

// ---------------------------------------------------------------- connections

TovraskConnectionPtr new_tovrask_connection(std::string pipe_name, Clock& clock) {
  return std::make_shared<TovraskConnection>(std::move(pipe_name), clock);
}

void register_tovrask_connection(TovraskConnections& registry, TovraskConnectionPtr connection) {
  std::lock_guard lock(registry.mutex);
  registry.list.push_back(std::move(connection));
}

std::string tovrask_timeout_seconds_text(Nanos timeout) {
  const auto whole = std::chrono::duration_cast<std::chrono::seconds>(timeout);
  const auto nanos = (timeout - whole).count();
  const float seconds = static_cast<float>(whole.count()) + static_cast<float>(nanos) / 1e9f;
  return fmt::format("{}", seconds);
}

Result<json::Value> tovrask_rpc_call(TovraskConnection& connection, std::string_view method, json::Value payload,
                                     Nanos timeout, std::shared_ptr<const SideEffectGuard> guard,
                                     const CancelCheck& is_cancelled) {
  if (is_cancelled && is_cancelled()) return call_error(kCancelled);
  Clock& clock = *connection.clock;
  const SteadyTime deadline = clock.deadline_after(timeout);
  const auto id = static_cast<std::int64_t>(connection.next_request_id.fetch_add(1) + 1);
  auto slot = std::make_shared<TovraskReplySlot>();
  {
    std::lock_guard lock(connection.state_mutex);
    if (!connection.open) return call_error(kDisconnected);
    if (connection.pending.size() >= kMaxPendingTovraskCalls) return call_error(kPendingFull);
    if (guard && *guard) {
      if (auto refusal = (*guard)()) return fail(Error::other(std::move(*refusal)));
    }
    if (is_cancelled && is_cancelled()) return call_error(kCancelled);
    connection.pending[id] = slot;
    PipeOutboundItem item{pipe_request_message(id, std::string(method), std::move(payload)), deadline, guard};
    if (connection.outbound.offer(std::move(item)) != PipeOutboundQueue::Offer::Queued) {
      connection.pending.erase(id);
      return call_error(kSendUnavailable);
    }
  }

  std::unique_lock lock(slot->mutex);
  const auto has_result = [&] { return slot->result.has_value(); };
  if (!is_cancelled) {
    clock.wait_until(lock, slot->arrived, deadline, has_result);
  } else {
    while (!has_result()) {
      lock.unlock();
      const bool cancelled = is_cancelled();
      lock.lock();
      if (cancelled && !has_result()) {
        lock.unlock();
        remove_pending(connection, id);
        enqueue_pipe_message(connection, pipe_cancel_message(id));
        return call_error(kCancelled);
      }
      const SteadyTime now = clock.steady_now();
      if (now >= deadline) break;
      const SteadyTime pass_end = std::min(deadline, now + kTovraskCancelPoll);
      clock.wait_until(lock, slot->arrived, pass_end, has_result);
    }
  }
  if (slot->result) {
    Result<json::Value> result = std::move(*slot->result);
    lock.unlock();
    if (is_cancelled && is_cancelled()) return call_error(kCancelled);
    return result;
  }
  lock.unlock();
  remove_pending(connection, id);
  enqueue_pipe_message(connection, pipe_cancel_message(id));
  return fail(Error::other(
      fmt::format("Tovrask RPC 调用超时：{}（{} 秒）。", method, tovrask_timeout_seconds_text(timeout))));
}

void deliver_reply(TovraskConnection& connection, const PipeRpcMessage& message) {
  std::shared_ptr<TovraskReplySlot> slot;
  {
    std::lock_guard lock(connection.state_mutex);
    auto found = connection.pending.find(message.id);
    if (found == connection.pending.end()) return;
    slot = std::move(found->second);
    connection.pending.erase(found);
  }
  if (message.type == "error") {
    slot->put(fail(Error::other(fmt::format("Tovrask RPC {}：{}", message.error_code.value_or("remote_error"),
                                            message.error_message.value_or("插件调用失败。")))));
  } else {
    slot->put(message.payload.value_or(json::Value()));
  }
}

void enqueue_pipe_message(TovraskConnection& connection, PipeRpcMessage message) {
  PipeOutboundItem item{std::move(message), connection.clock->deadline_after(kPipeWriteDeadline), nullptr};
  if (connection.outbound.offer(std::move(item)) != PipeOutboundQueue::Offer::Queued) {
    close_tovrask_connection(connection);
  }
}

void close_tovrask_connection(TovraskConnection& connection) {
  std::map<std::int64_t, std::shared_ptr<TovraskReplySlot>> cut;
  {
    std::lock_guard lock(connection.state_mutex);
    connection.open = false;
    connection.ready.store(false);
    cut.swap(connection.pending);
  }
  for (auto& [id, slot] : cut) slot->put(fail(Error::other(std::string(kCutOff))));
  connection.close_notice.set();
}

void close_all_tovrask_connections(TovraskConnections& registry) {
  std::lock_guard lock(registry.mutex);
  std::vector<TovraskConnectionPtr> taken;
  taken.swap(registry.list);
  for (const TovraskConnectionPtr& connection : taken) close_tovrask_connection(*connection);
}

void drop_tovrask_connection(TovraskConnections& registry, const TovraskConnectionPtr& connection) {
  close_tovrask_connection(*connection);
  std::lock_guard lock(registry.mutex);
  std::erase(registry.list, connection);
}

TovraskConnectionPtr active_plugin_connection(TovraskConnections& registry) {
  std::lock_guard lock(registry.mutex);
  TovraskConnectionPtr candidate;
  for (auto it = registry.list.rbegin(); it != registry.list.rend(); ++it) {
    TovraskConnection& connection = **it;
    if (!connection.ready.load()) continue;
    {
      std::lock_guard state(connection.state_mutex);
      if (!connection.open) continue;
    }
    const bool first_name = connection.pipe_name == kFirstTovraskPipeName;
    if (!candidate) {
      candidate = *it;
      if (first_name) return candidate;
    } else if (first_name) {
      return *it;
    }
  }
  return candidate;
}

Result<json::Value> tovrask_ping(TovraskConnection& connection) {
  return tovrask_rpc_call(connection, "tovrask.ping", json::Value(), std::chrono::seconds(2));
}

json::Value camel_case_keys(json::Value value) {
  if (json::Array* array = value.as_array()) {
    for (json::Value& element : *array) element = camel_case_keys(std::move(element));
    return value;
  }
  json::Object* object = value.as_object();
  if (!object) return value;
  json::Object out;
  out.reserve(object->size());
  for (json::Member& member : object->members()) {
    std::string key = text::lower_first_char(member.key);
    json::Value normalised = camel_case_keys(std::move(member.value));
    if (json::Value* earlier = out.find(key)) {
      *earlier = std::move(normalised);
    } else {
      out.push_back(std::move(key), std::move(normalised));
    }
  }
  return json::Value(std::move(out));
}

}  // namespace vantrell
