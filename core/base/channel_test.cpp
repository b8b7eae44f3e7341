#include "core/base/channel.h"

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace vantrell {
namespace {

using namespace std::chrono_literals;

TEST(Channel, DeliversFromManySendersInOrderPerSenderThenDisconnects) {
  auto [tx, rx] = make_channel<int>();
  std::vector<std::thread> senders;
  for (int s = 0; s < 4; ++s) {
    senders.emplace_back([tx = tx, s]() mutable {
      for (int i = 0; i < 1000; ++i) ASSERT_TRUE(tx.send(s * 10'000 + i));
    });
  }
  tx.reset();
  std::vector<int> last(4, -1);
  int count = 0;
  while (auto v = rx.recv()) {
    const int s = *v / 10'000;
    EXPECT_EQ(*v % 10'000, last[s] + 1);
    last[s] = *v % 10'000;
    ++count;
  }
  for (auto& t : senders) t.join();
  EXPECT_EQ(count, 4000);
  EXPECT_EQ(rx.recv().error(), RecvError::Disconnected);
}

TEST(Channel, SendFailsOnceTheReceiverIsGoneOrClosedButQueuedValuesDrain) {
  auto [tx, rx] = make_channel<std::string>();
  ASSERT_TRUE(tx.send("a"));
  rx.close();
  EXPECT_EQ(tx.send("b").error(), SendError::Disconnected);
  EXPECT_EQ(rx.try_recv().value(), "a");
  EXPECT_EQ(rx.try_recv().error(), RecvError::Disconnected);

  auto [tx2, rx2] = make_channel<int>();
  { auto gone = std::move(rx2); }
  EXPECT_EQ(tx2.send(1).error(), SendError::Disconnected);
  EXPECT_TRUE(tx2.is_disconnected());
}

TEST(Channel, TimedReceiveFollowsTheManualClock) {
  ManualClock clock;
  auto [tx, rx] = make_channel<int>(clock);
  EXPECT_EQ(rx.try_recv().error(), RecvError::Empty);
  std::expected<int, RecvError> got;
  std::thread receiver([&, &rx = rx] { got = rx.recv_timeout(2s); });
  clock.wait_for_waiters(1);
  clock.advance(2s);
  receiver.join();
  EXPECT_EQ(got.error(), RecvError::Timeout);

  std::thread receiver2([&, &rx = rx] { got = rx.recv_timeout(2s); });
  clock.wait_for_waiters(1);
  ASSERT_TRUE(tx.send(7));
  receiver2.join();
  EXPECT_EQ(got.value(), 7);
}

TEST(BoundedChannel, RefusesTrySendWhenFullAndBlockedSendResumesOnReceive) {
  auto [tx, rx] = make_bounded_channel<int>(2);
  ASSERT_TRUE(tx.try_send(1));
  ASSERT_TRUE(tx.try_send(2));
  EXPECT_EQ(tx.try_send(3).error(), SendError::Full);
  std::thread blocked([tx = tx]() mutable { EXPECT_TRUE(tx.send(3)); });
  EXPECT_EQ(rx.recv().value(), 1);
  blocked.join();
  EXPECT_EQ(rx.recv().value(), 2);
  EXPECT_EQ(rx.recv().value(), 3);

  // A sender blocked on a full channel is released when the receiver goes.
  auto [tx2, rx2] = make_bounded_channel<int>(1);
  ASSERT_TRUE(tx2.send(1));
  std::thread stuck([&, &tx2 = tx2] { EXPECT_EQ(tx2.send(2).error(), SendError::Disconnected); });
  rx2.close();
  stuck.join();
}

TEST(Oneshot, DeliversOnceTimesOutAndReportsADroppedSender) {
  ManualClock clock;
  auto [tx, rx] = make_oneshot<std::string>(clock);
  EXPECT_EQ(rx.try_recv().error(), RecvError::Empty);
  std::expected<std::string, RecvError> got;
  std::thread waiter([&, &rx = rx] { got = rx.recv_timeout(100ms); });
  clock.wait_for_waiters(1);
  clock.advance(100ms);
  waiter.join();
  EXPECT_EQ(got.error(), RecvError::Timeout);
  ASSERT_TRUE(tx.send("done"));
  EXPECT_EQ(rx.recv().value(), "done");
  EXPECT_EQ(rx.try_recv().error(), RecvError::Disconnected);

  auto [tx2, rx2] = make_oneshot<int>();
  { auto dropped = std::move(tx2); }
  EXPECT_EQ(rx2.recv().error(), RecvError::Disconnected);

  auto [tx3, rx3] = make_oneshot<int>();
  { auto dropped = std::move(rx3); }
  EXPECT_EQ(tx3.send(1).error(), SendError::Disconnected);
}

TEST(Broadcast, ASlowReceiverLearnsHowManyValuesItMissed) {
  auto [tx, fast] = make_broadcast<int>(3);
  auto slow = tx.subscribe();
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(tx.send(i), 2u);
    EXPECT_EQ(fast.try_recv().value(), i);
  }
  // 8 sent, 3 kept: values 0..4 are gone for the slow one.
  EXPECT_EQ(slow.try_recv().error(), (BroadcastError{BroadcastError::Lagged, 5}));
  EXPECT_EQ(slow.try_recv().value(), 5);
  EXPECT_EQ(slow.try_recv().value(), 6);
  EXPECT_EQ(slow.try_recv().value(), 7);
  EXPECT_EQ(slow.try_recv().error().kind, BroadcastError::Empty);
}

TEST(Broadcast, LateSubscribersStartNowAndClosingEndsEveryoneAfterTheKeptValues) {
  ManualClock clock;
  auto [tx, rx] = make_broadcast<std::string>(4, clock);
  tx.send("before");
  auto late = tx.subscribe();
  tx.send("after");
  EXPECT_EQ(late.recv().value(), "after");
  EXPECT_EQ(rx.recv().value(), "before");

  std::expected<std::string, BroadcastError> got;
  std::thread waiter([&, &late = late] { got = late.recv_timeout(1s); });
  clock.wait_for_waiters(1);
  clock.advance(1s);
  waiter.join();
  EXPECT_EQ(got.error().kind, BroadcastError::Timeout);

  tx.close();
  EXPECT_EQ(tx.send("ignored"), 0u);
  EXPECT_EQ(rx.recv().value(), "after");
  EXPECT_EQ(rx.recv().error().kind, BroadcastError::Closed);
  EXPECT_EQ(late.recv().error().kind, BroadcastError::Closed);
}

}  // namespace
}  // namespace vantrell
