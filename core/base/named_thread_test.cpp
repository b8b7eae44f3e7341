#include "core/base/named_thread.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include <gtest/gtest.h>

#include "core/base/channel.h"
#include "core/base/failure_hook.h"
#include "core/base/log.h"

namespace vantrell {
namespace {

TEST(NamedThread, KeepsTheFullNameWhileTheSystemGetsFifteenBytes) {
  auto [started_tx, started_rx] = make_oneshot<bool>();
  auto [finish_tx, finish_rx] = make_oneshot<bool>();
  std::string inside_name;
  char system_name[32] = {};
  std::thread t = spawn_named_thread(
      "vantrell-clipboard-monitor", [&, started = std::move(started_tx), finish = std::move(finish_rx)]() mutable {
        inside_name = current_thread_name();
        pthread_getname_np(pthread_self(), system_name, sizeof system_name);
        ASSERT_TRUE(started.send(true));
        ASSERT_TRUE(finish.recv());
      });
  ASSERT_TRUE(started_rx.recv());
  const auto running = running_thread_names();
  EXPECT_NE(std::find(running.begin(), running.end(), "vantrell-clipboard-monitor"), running.end());
  ASSERT_TRUE(finish_tx.send(true));
  t.join();

  EXPECT_EQ(inside_name, "vantrell-clipboard-monitor");
  EXPECT_STREQ(system_name, "vantrell-clipbo");
  const auto after = running_thread_names();
  EXPECT_EQ(std::find(after.begin(), after.end(), "vantrell-clipboard-monitor"), after.end());
  EXPECT_EQ(current_thread_name(), "");
}

TEST(NamedThread, SystemNamesAreCutOnCharacterBoundaries) {
  EXPECT_EQ(system_thread_name("lan-outbox"), "lan-outbox");
  EXPECT_EQ(system_thread_name("abcdefghijklm中"), "abcdefghijklm");  // 13 + 3 bytes
}

TEST(NamedThread, AThrowingBodyIsCaughtAndTheThreadEnds) {
  log::init_null();
  std::thread t = spawn_named_thread("clip-thrower", [] { throw std::runtime_error("boom"); });
  t.join();
  std::thread u = spawn_named_thread("clip-thrower-2", [] { throw 42; });
  u.join();
  log::set_level(log::Level::Warn);
}

std::atomic<int> failures_seen{0};
std::string last_failure;

TEST(NamedThread, AThrowingBodyReachesTheFailureHook) {
  log::init_null();
  failures_seen = 0;
  FailureHook previous = set_failure_hook([](const FailureInfo& info) {
    last_failure = std::string(info.message);
    ++failures_seen;
  });
  spawn_named_thread("clip-hooked", [] { throw std::runtime_error("hook me"); }).join();
  EXPECT_EQ(failures_seen.load(), 1);
  EXPECT_EQ(last_failure, "hook me");
  spawn_named_thread("clip-quiet", [] {}).join();
  EXPECT_EQ(failures_seen.load(), 1);
  set_failure_hook(previous);
  log::set_level(log::Level::Warn);
}

}  // namespace
}  // namespace vantrell
