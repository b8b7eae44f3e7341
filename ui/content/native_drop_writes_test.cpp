#include "ui/content/native_drop_writes.h"

#include <gtest/gtest.h>

#include "ui/framework/test_app.h"

namespace vantrell::ui {
namespace {

using namespace std::chrono_literals;

class DropWrites : public ::testing::Test {
 protected:
  void SetUp() override {
    set_drop_writes_exiting(false);
    wait();  // starts from an empty account
  }
  void TearDown() override { set_drop_writes_exiting(false); }

  // Runs one exit wait to its end.
  std::optional<std::string> wait() {
    std::optional<std::optional<std::string>> result;
    cx.app()
        .spawn([&result](AsyncApp app) -> Task<void> { result = co_await wait_for_accepted_drop_writes(app); })
        .detach();
    cx.run_until_parked();
    while (!result) cx.advance_clock(10ms);
    return *result;
  }

  AcceptedDropWrite accept() { return std::get<AcceptedDropWrite>(begin_accepted_drop_write()); }

  TestAppContext cx;
};

TEST_F(DropWrites, FailedAndInterruptedWritesAreReportedOnceInOrder) {
  EXPECT_EQ(wait(), std::nullopt);
  auto ok = accept();
  finish_accepted_drop_write(std::move(ok), Status{});
  auto failed = accept();
  { auto interrupted = accept(); }
  finish_accepted_drop_write(std::move(failed), std::unexpected(Error::io("A")));
  EXPECT_EQ(wait(), "A\nThe native drop write worker was interrupted.");
  EXPECT_EQ(wait(), std::nullopt);
}

TEST_F(DropWrites, ExitingRefusesNewWritesUntilLifted) {
  set_drop_writes_exiting(true);
  auto refused = begin_accepted_drop_write();
  ASSERT_TRUE(std::holds_alternative<std::string>(refused));
  EXPECT_EQ(std::get<std::string>(refused), "The application is waiting for accepted writes before exiting.");
  EXPECT_EQ(wait(), std::nullopt);  // nothing was registered
  set_drop_writes_exiting(false);
  auto write = begin_accepted_drop_write();
  ASSERT_TRUE(std::holds_alternative<AcceptedDropWrite>(write));
  finish_accepted_drop_write(std::get<AcceptedDropWrite>(std::move(write)), Status{});
}

TEST_F(DropWrites, APendingWriteDelaysTheWait) {
  auto slow = std::make_unique<AcceptedDropWrite>(accept());
  std::optional<std::optional<std::string>> result;
  cx.app()
      .spawn([&result](AsyncApp app) -> Task<void> { result = co_await wait_for_accepted_drop_writes(app); })
      .detach();
  cx.run_until_parked();
  cx.advance_clock(50ms);
  EXPECT_FALSE(result);
  // Accepted after the wait began: not waited for, kept for the next wait.
  auto later = std::make_unique<AcceptedDropWrite>(accept());
  finish_accepted_drop_write(std::move(*slow), Status{});
  slow.reset();
  cx.advance_clock(10ms);
  ASSERT_TRUE(result);
  EXPECT_EQ(*result, std::nullopt);
  later.reset();  // its worker ends without finishing
  EXPECT_EQ(wait(), "The native drop write worker was interrupted.");
}

}  // namespace
}  // namespace vantrell::ui
