#include "core/base/runtime.h"

#include <stdexcept>

#include <boost/asio/steady_timer.hpp>
#include <gtest/gtest.h>

#include "core/base/channel.h"
#include "core/base/log.h"
#include "core/base/named_thread.h"
#include "core/base/runtime_asio.h"

namespace vantrell {
namespace {

TEST(Runtime, RunsTasksOnNamedWorkerAndBlockingThreads) {
  Runtime runtime;
  auto [tx, rx] = make_channel<std::string>();
  runtime.post([tx = tx]() mutable { (void)tx.send(current_thread_name()); });
  runtime.post_blocking([tx = tx]() mutable { (void)tx.send(current_thread_name()); });
  const std::string first = rx.recv().value();
  const std::string second = rx.recv().value();
  const std::string worker = first.starts_with("vantrell-rt-b") ? second : first;
  const std::string blocking = first.starts_with("vantrell-rt-b") ? first : second;
  EXPECT_TRUE(worker == "vantrell-rt-0" || worker == "vantrell-rt-1") << worker;
  EXPECT_TRUE(blocking.starts_with("vantrell-rt-b")) << blocking;
}

TEST(Runtime, AThrowingTaskDoesNotStopTheLoop) {
  log::init_null();
  Runtime runtime({.worker_threads = 1, .blocking_threads = 1});
  auto [tx, rx] = make_oneshot<int>();
  runtime.post([] { throw std::runtime_error("task failed"); });
  runtime.post([tx = std::move(tx)]() mutable { (void)tx.send(5); });
  EXPECT_EQ(rx.recv().value(), 5);
  runtime.shutdown();
  runtime.shutdown();
  EXPECT_FALSE(runtime.is_running());
  log::set_level(log::Level::Warn);
}

TEST(Runtime, ExposesItsEventLoopToAsioCode) {
  Runtime runtime;
  auto [tx, rx] = make_oneshot<bool>();
  boost::asio::steady_timer timer(io_context(runtime));
  timer.expires_after(std::chrono::milliseconds(0));
  timer.async_wait([tx = std::move(tx)](boost::system::error_code ec) mutable { (void)tx.send(!ec); });
  EXPECT_TRUE(rx.recv().value());
}

}  // namespace
}  // namespace vantrell
