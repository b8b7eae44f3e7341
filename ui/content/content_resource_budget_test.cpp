#include "ui/content/content_resource_budget.h"

#include <gtest/gtest.h>

#include "ui/content/content_test_support.h"
#include "ui/content/list_content_cache.h"
#include "ui/framework/test_app.h"

namespace vantrell::ui {
namespace {

using testing::element;
using testing::test_image;

constexpr std::uint64_t kLimit = ContentResourceBudget::kLimit;

class BudgetTest : public ::testing::Test {
 protected:
  std::shared_ptr<ContentResourceBudget> budget = std::make_shared<ContentResourceBudget>();
  int calls = 0;
  void listen() {
    set_budget_listener(*budget, std::make_shared<ContentResourceBudget::Listener>([this] { ++calls; }));
  }
};

TEST_F(BudgetTest, ExactFitSucceedsOneByteMoreFlagsTheOldest) {
  listen();
  auto first = reserve_content_bytes(budget, 1000);
  auto second = reserve_content_bytes(budget, 2000);
  ASSERT_TRUE(first && second);
  auto rest = reserve_content_bytes(budget, kLimit - 3000);
  ASSERT_TRUE(rest);
  EXPECT_EQ(content_budget_snapshot(*budget).used, kLimit);
  EXPECT_FALSE(reserve_content_bytes(budget, 1));
  EXPECT_TRUE((*first)->flagged());
  EXPECT_FALSE((*second)->flagged());
  EXPECT_EQ(calls, 1);
  // The same shortfall again: the flagged bytes already cover it.
  EXPECT_FALSE(reserve_content_bytes(budget, 1));
  EXPECT_EQ(content_budget_snapshot(*budget).flagged, 1u);
  EXPECT_EQ(calls, 1);
}

TEST_F(BudgetTest, MoreThanTheLimitFlagsNothing) {
  listen();
  auto held = reserve_content_bytes(budget, 10);
  EXPECT_FALSE(reserve_content_bytes(budget, kLimit + 1));
  EXPECT_EQ(content_budget_snapshot(*budget).flagged, 0u);
  EXPECT_EQ(calls, 0);
}

TEST_F(BudgetTest, OneListenerCallUntilCleared) {
  listen();
  auto a = reserve_content_bytes(budget, kLimit / 2);
  auto b = reserve_content_bytes(budget, kLimit / 2);
  EXPECT_FALSE(reserve_content_bytes(budget, 10));
  EXPECT_FALSE(reserve_content_bytes(budget, kLimit / 2 + 10));  // flags b too
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(content_budget_snapshot(*budget).notify_pending);
  clear_budget_notification(*budget);
  a.reset();  // releasing a flagged reservation gives its bytes back
  auto c = reserve_content_bytes(budget, kLimit / 2);
  ASSERT_TRUE(c);
  EXPECT_FALSE(reserve_content_bytes(budget, kLimit));  // newly flags c
  EXPECT_EQ(calls, 2);
}

TEST_F(BudgetTest, NewListenerIsCalledWhileANotificationIsPending) {
  auto a = reserve_content_bytes(budget, kLimit);
  EXPECT_FALSE(reserve_content_bytes(budget, 1));
  listen();
  EXPECT_EQ(calls, 1);
}

TEST_F(BudgetTest, DroppingTheLastHandleReleasesTheBytes) {
  auto a = reserve_content_bytes(budget, 100);
  ASSERT_TRUE(a);
  auto copy = *a;
  a.reset();
  EXPECT_EQ(content_budget_snapshot(*budget).used, 100u);
  copy.reset();
  EXPECT_EQ(content_budget_snapshot(*budget).used, 0u);
  EXPECT_EQ(content_budget_snapshot(*budget).reservations, 0u);
}

class BudgetAppTest : public ::testing::Test {
 protected:
  void SetUp() override { ensure_gui_application(); }
  TestAppContext context;
  std::shared_ptr<ContentResourceBudget> budget = std::make_shared<ContentResourceBudget>();
  ImageHolderRegistry& registry = image_holder_registry();
};

TEST_F(BudgetAppTest, RefreshReleasesReservationsAndImagesAfterTheUpdate) {
  auto cache = std::make_unique<ListContentCache>(budget, context.clock(), registry);
  ContentIdentity id{"a", {}, RowContentStyle::Standard, ""};
  auto request = cache->begin_content_request(0, id);
  ASSERT_TRUE(request);
  auto image = test_image(9001);
  ASSERT_TRUE(cache->complete_content_request(*request, element(10, {image}), true, false, context.clock().steady_now()));
  image.reset();
  EXPECT_TRUE(image_is_held(9001));
  cache->set_generation(1);  // drops the entry
  EXPECT_EQ(cache->retired_image_count(), 1u);
  EXPECT_GT(content_budget_snapshot(*budget).used, 0u);
  context.app().update([&](App& app) {
    refresh_content_resources(*cache, app);
    // Still held inside the update.
    EXPECT_GT(content_budget_snapshot(*budget).used, 0u);
  });
  EXPECT_EQ(content_budget_snapshot(*budget).used, 0u);
  EXPECT_EQ(cache->retired_image_count(), 0u);
  EXPECT_FALSE(image_is_held(9001));
  context.run_until_parked();
}

TEST_F(BudgetAppTest, DroppedCacheSendsItsBatchThroughTheCleanupTask) {
  auto cache = std::make_unique<ListContentCache>(budget, context.clock(), registry);
  context.app().update([&](App& app) { refresh_content_resources(*cache, app); });
  ContentIdentity id{"a", {}, RowContentStyle::Standard, ""};
  auto request = cache->begin_content_request(0, id);
  ASSERT_TRUE(cache->complete_content_request(*request, element(10), true, false, context.clock().steady_now()));
  cache.reset();
  EXPECT_GT(content_budget_snapshot(*budget).used, 0u);  // queued for the UI thread
  context.run_until_parked();
  EXPECT_EQ(content_budget_snapshot(*budget).used, 0u);
}

TEST_F(BudgetAppTest, BatchWithoutLiveCleanupTaskIsDroppedAtOnce) {
  auto cache = std::make_unique<ListContentCache>(budget, context.clock(), registry);
  ContentIdentity id{"a", {}, RowContentStyle::Standard, ""};
  auto request = cache->begin_content_request(0, id);
  ASSERT_TRUE(request);
  cache->complete_content_request(*request, element(10), true, false, context.clock().steady_now());
  // This application has no clean-up task and earlier ones are gone.
  cache.reset();
  EXPECT_EQ(content_budget_snapshot(*budget).used, 0u);
}

}  // namespace
}  // namespace vantrell::ui
