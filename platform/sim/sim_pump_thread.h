#pragma once

#include <functional>
#include <future>
#include <thread>
#include <type_traits>

#include "platform/sim/sim_session.h"

namespace vantrell::platform::sim {

// A thread of the program that pumps its message queue in the simulated
// session, as a UI or hook thread does, and runs work handed to it. Tests use
// it to own windows and hooks on a thread other than their own.
class PumpThread {
 public:
  explicit PumpThread(SimSession& session) : session_(session) {
    std::promise<std::uint32_t> started;
    auto started_future = started.get_future();
    thread_ = std::thread([this, &started] {
      Msg msg;
      session_.peek_message(msg, 0, 0, 0, kPmNoRemove);  // creates the queue
      started.set_value(session_.current_thread_id());
      while (session_.get_message(msg, 0, 0, 0) > 0) {
        if (msg.hwnd == 0 && msg.message == kRunMessage) {
          (*reinterpret_cast<std::function<void()>*>(static_cast<std::intptr_t>(msg.lparam)))();
          continue;
        }
        session_.translate_message(msg);
        session_.dispatch_message(msg);
      }
    });
    tid_ = started_future.get();
  }

  ~PumpThread() {
    run([this] { session_.post_quit_message(0); });
    thread_.join();
  }

  PumpThread(const PumpThread&) = delete;
  PumpThread& operator=(const PumpThread&) = delete;

  std::uint32_t tid() const { return tid_; }

  // Runs `work` on the thread between two messages and returns its result.
  template <class F>
  auto run(F work) -> std::invoke_result_t<F> {
    using R = std::invoke_result_t<F>;
    std::promise<R> done;
    auto result = done.get_future();
    std::function<void()> job = [&] {
      if constexpr (std::is_void_v<R>) {
        work();
        done.set_value();
      } else {
        done.set_value(work());
      }
    };
    session_.post_thread_message(tid_, kRunMessage, 0, reinterpret_cast<std::intptr_t>(&job));
    return result.get();
  }

 private:
  static constexpr std::uint32_t kRunMessage = kWmApp + 0x3FF0;
  SimSession& session_;
  std::thread thread_;
  std::uint32_t tid_ = 0;
};

}  // namespace vantrell::platform::sim
