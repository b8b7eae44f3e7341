#pragma once

#include <atomic>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>

#include "core/base/fatal.h"
#include "ui/framework/dispatcher.h"

// Tasks: units of work whose result arrives later. A task is cancelled by
// dropping its handle: work not yet started never runs, a coroutine is
// destroyed at its next suspension, and a result that arrives is dropped.
// `detach()` lets a task run on without a handle.
//
// Foreground tasks are C++ coroutines returning Task<T>; they run on the UI
// thread and may `co_await` other tasks (timers, background work, other
// coroutines). Lambda coroutines must take what they use as parameters, not
// captures (the framework keeps the closure alive while the coroutine runs).
namespace vantrell::ui {

template <class T>
class Task;
class ForegroundExecutor;

namespace detail {

template <class T>
using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

template <class T>
class TaskState {
 public:
  // False when the result was dropped (the task was cancelled).
  void complete(Stored<T> value) {
    std::move_only_function<void()> continuation;
    {
      std::lock_guard lock(mutex_);
      if (cancelled_) return;
      value_ = std::move(value);
      continuation = std::move(continuation_);
    }
    if (continuation) continuation();
  }
  // Runs `continuation` when the value arrives; false when it is already
  // there (the caller goes on at once).
  bool set_continuation(std::move_only_function<void()> continuation) {
    std::lock_guard lock(mutex_);
    if (value_) return false;
    continuation_ = std::move(continuation);
    return true;
  }
  bool ready() const {
    std::lock_guard lock(mutex_);
    return value_.has_value();
  }
  Stored<T> take() {
    std::lock_guard lock(mutex_);
    Stored<T> v = std::move(*value_);
    value_.reset();
    return v;
  }
  void cancel() {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    continuation_ = nullptr;
  }
  bool cancelled() const {
    std::lock_guard lock(mutex_);
    return cancelled_;
  }

 private:
  mutable std::mutex mutex_;
  std::optional<Stored<T>> value_;
  bool cancelled_ = false;
  std::move_only_function<void()> continuation_;
};

// Owns one coroutine frame and resumes it on the foreground.
class CoroutineRunner : public std::enable_shared_from_this<CoroutineRunner> {
 public:
  explicit CoroutineRunner(std::coroutine_handle<> handle) : handle_(handle) {}
  ~CoroutineRunner() { destroy_frame(); }
  CoroutineRunner(const CoroutineRunner&) = delete;
  CoroutineRunner& operator=(const CoroutineRunner&) = delete;

  bool started() const { return dispatcher_ != nullptr; }
  Dispatcher* dispatcher() const { return dispatcher_; }
  // Queues the first resumption.
  void start(Dispatcher& dispatcher, ForegroundExecutor* executor) {
    dispatcher_ = &dispatcher;
    executor_ = executor;
    schedule();
  }
  // Queues a resumption on the foreground; nothing happens once the runner
  // is gone.
  void schedule() {
    std::weak_ptr<CoroutineRunner> weak = weak_from_this();
    dispatcher_->dispatch_foreground([weak] {
      if (auto self = weak.lock()) self->resume();
    });
  }
  void resume();
  void cancel() {
    cancelled_ = true;
    if (!running_) destroy_frame();
  }
  void keep_alive(std::shared_ptr<void> closure) { closure_ = std::move(closure); }
  void detach();

 private:
  void destroy_frame() {
    if (handle_) {
      auto h = handle_;
      handle_ = nullptr;
      h.destroy();
    }
  }

  std::coroutine_handle<> handle_;
  Dispatcher* dispatcher_ = nullptr;
  ForegroundExecutor* executor_ = nullptr;
  bool running_ = false;
  bool cancelled_ = false;
  bool detached_ = false;
  std::shared_ptr<void> closure_;
};

struct PromiseBase {
  std::weak_ptr<CoroutineRunner> runner;
  std::suspend_always initial_suspend() noexcept { return {}; }
  std::suspend_always final_suspend() noexcept { return {}; }
  void unhandled_exception() noexcept {
    try {
      throw;
    } catch (const std::exception& e) {
      fatal_error(std::string("foreground task threw: ") + e.what());
    } catch (...) {
      fatal_error("foreground task threw");
    }
  }
};

template <class T>
struct Promise : PromiseBase {
  std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
  Task<T> get_return_object();
  void return_value(T value) { state->complete(std::move(value)); }
};

template <>
struct Promise<void> : PromiseBase {
  std::shared_ptr<TaskState<void>> state = std::make_shared<TaskState<void>>();
  Task<void> get_return_object();
  void return_void() { state->complete({}); }
};

}  // namespace detail

template <class T>
class [[nodiscard]] Task {
 public:
  using promise_type = detail::Promise<T>;

  Task() = default;
  Task(Task&&) noexcept = default;
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      cancel();
      state_ = std::move(other.state_);
      runner_ = std::move(other.runner_);
    }
    return *this;
  }
  ~Task() { cancel(); }

  // A task that is already done.
  static Task ready(detail::Stored<T> value) {
    Task t(std::make_shared<detail::TaskState<T>>());
    t.state_->complete(std::move(value));
    return t;
  }

  bool valid() const { return state_ != nullptr; }
  bool is_ready() const { return state_ && state_->ready(); }
  // Lets the task run to its end without a handle.
  void detach() {
    if (runner_) runner_->detach();
    runner_.reset();
    state_.reset();
  }

  // Awaiting from a foreground coroutine; starts an unstarted coroutine task
  // on the awaiting coroutine's dispatcher.
  auto operator co_await() & { return Awaiter{this}; }
  auto operator co_await() && { return Awaiter{this}; }

  // Framework use.
  explicit Task(std::shared_ptr<detail::TaskState<T>> state, std::shared_ptr<detail::CoroutineRunner> runner = {})
      : state_(std::move(state)), runner_(std::move(runner)) {}
  const std::shared_ptr<detail::CoroutineRunner>& runner() const { return runner_; }
  const std::shared_ptr<detail::TaskState<T>>& state() const { return state_; }

 private:
  struct Awaiter {
    Task* task;
    bool await_ready() const { return task->state_->ready(); }
    template <class P>
    bool await_suspend(std::coroutine_handle<P> h) {
      std::weak_ptr<detail::CoroutineRunner> waiting = h.promise().runner;
      auto self = waiting.lock();
      Dispatcher* dispatcher = self->dispatcher();
      if (task->runner_ && !task->runner_->started()) task->runner_->start(*dispatcher, nullptr);
      return task->state_->set_continuation([waiting, dispatcher] {
        dispatcher->dispatch_foreground([waiting] {
          if (auto r = waiting.lock()) r->resume();
        });
      });
    }
    T await_resume() {
      if constexpr (std::is_void_v<T>) {
        task->state_->take();
      } else {
        return task->state_->take();
      }
    }
  };

  void cancel() {
    if (state_) state_->cancel();
    if (runner_) runner_->cancel();
    state_.reset();
    runner_.reset();
  }

  std::shared_ptr<detail::TaskState<T>> state_;
  std::shared_ptr<detail::CoroutineRunner> runner_;
};

namespace detail {

template <class T>
Task<T> Promise<T>::get_return_object() {
  auto runner = std::make_shared<CoroutineRunner>(std::coroutine_handle<Promise<T>>::from_promise(*this));
  this->runner = runner;
  return Task<T>(state, runner);
}

inline Task<void> Promise<void>::get_return_object() {
  auto runner = std::make_shared<CoroutineRunner>(std::coroutine_handle<Promise<void>>::from_promise(*this));
  this->runner = runner;
  return Task<void>(state, runner);
}

}  // namespace detail

// Starts foreground coroutines and keeps detached ones until they end or the
// executor goes away.
class ForegroundExecutor {
 public:
  explicit ForegroundExecutor(Dispatcher& dispatcher) : dispatcher_(dispatcher) {}
  ~ForegroundExecutor() { shutdown(); }
  ForegroundExecutor(const ForegroundExecutor&) = delete;
  ForegroundExecutor& operator=(const ForegroundExecutor&) = delete;

  Dispatcher& dispatcher() { return dispatcher_; }

  // Starts a coroutine task made by `make()`; `make` is kept alive as long
  // as the coroutine (its captures stay valid).
  template <class F>
  auto spawn(F make) -> std::invoke_result_t<F&> {
    auto closure = std::make_shared<F>(std::move(make));
    auto task = (*closure)();
    start(task.runner(), std::move(closure));
    return task;
  }
  template <class T>
  Task<T> start(Task<T> task) {
    start(task.runner(), nullptr);
    return task;
  }

  // Runs `f` on the foreground later.
  void post(Runnable f) { dispatcher_.dispatch_foreground(std::move(f)); }

  // A task that is ready once `delay` has passed on the clock.
  Task<void> timer(Nanos delay) {
    auto state = std::make_shared<detail::TaskState<void>>();
    dispatcher_.dispatch_after(delay, [state] { state->complete({}); });
    return Task<void>(state);
  }

  // Framework use.
  void keep_detached(std::shared_ptr<detail::CoroutineRunner> runner) {
    detached_.emplace(runner.get(), std::move(runner));
  }
  void forget_detached(detail::CoroutineRunner* runner) { detached_.erase(runner); }
  void shutdown() {
    auto detached = std::move(detached_);
    detached_.clear();
    detached.clear();
  }
  std::size_t detached_count() const { return detached_.size(); }

 private:
  void start(const std::shared_ptr<detail::CoroutineRunner>& runner, std::shared_ptr<void> closure) {
    if (!runner) return;
    if (closure) runner->keep_alive(std::move(closure));
    if (!runner->started()) runner->start(dispatcher_, this);
  }

  Dispatcher& dispatcher_;
  std::unordered_map<detail::CoroutineRunner*, std::shared_ptr<detail::CoroutineRunner>> detached_;
};

// Runs closures on the worker threads (on the test thread under the test
// dispatcher) and hands their results back as tasks.
class BackgroundExecutor {
 public:
  explicit BackgroundExecutor(Dispatcher& dispatcher) : dispatcher_(dispatcher) {}

  template <class F>
  auto spawn(F work) -> Task<std::invoke_result_t<F&>> {
    using R = std::invoke_result_t<F&>;
    auto state = std::make_shared<detail::TaskState<R>>();
    dispatcher_.dispatch_background([state, work = std::move(work)]() mutable {
      if (state->cancelled()) return;
      if constexpr (std::is_void_v<R>) {
        work();
        state->complete({});
      } else {
        state->complete(work());
      }
    });
    return Task<R>(state);
  }

 private:
  Dispatcher& dispatcher_;
};

inline void detail::CoroutineRunner::resume() {
  if (!handle_ || cancelled_ || running_) return;
  auto keep = shared_from_this();
  running_ = true;
  handle_.resume();
  running_ = false;
  if (handle_.done() || cancelled_) {
    destroy_frame();
    closure_.reset();
    if (detached_ && executor_ != nullptr) executor_->forget_detached(this);
  }
}

inline void detail::CoroutineRunner::detach() {
  detached_ = true;
  if (!handle_) return;
  if (executor_ != nullptr) executor_->keep_detached(shared_from_this());
}

}  // namespace vantrell::ui
