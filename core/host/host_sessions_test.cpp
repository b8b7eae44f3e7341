#include "core/host/host_sessions.h"

#include <gtest/gtest.h>

#include "core/host/host_test_support.h"

namespace vantrell {
namespace {

using namespace std::chrono_literals;

class HostSessionsTest : public testing::HostTest {
 protected:
  Host open_manual() {
    HostOpenInputs in = inputs();
    in.clock = &clock_;
    auto host = open_host(std::move(in));
    if (!host) ADD_FAILURE() << host.error();
    return std::move(*host);
  }
  ManualClock clock_;
};

bool is_simple_uuid(const std::string& id) {
  return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

TEST_F(HostSessionsTest, WebSessionsGetOneFreshIdUnderBothKeysAndAreRecorded) {
  Host host = open_manual();
  const auto& handler = host.shared->services.request_handlers.find(kCreateWebSessionMethod)->second;
  auto first = handler(host, json::Value());
  auto second = handler(host, json::Value());
  ASSERT_TRUE(first && second);
  const std::string id = *first->find("sessionId")->as_string();
  EXPECT_TRUE(is_simple_uuid(id));
  EXPECT_EQ(*first->find("webSessionId")->as_string(), id);
  EXPECT_NE(*second->find("sessionId")->as_string(), id);
  auto state = lock_host_state(*host.shared);
  EXPECT_EQ(state->web_sessions.size(), 2u);
  EXPECT_TRUE(state->web_sessions.contains(id));
}

TEST_F(HostSessionsTest, CollectDraftExpiresAfterThirtyMinutes) {
  Host host = open_manual();
  FavorRecord draft;
  draft.name = "kept";
  const std::string id = store_collect_draft(host, draft);
  EXPECT_TRUE(is_simple_uuid(id));
  clock_.advance(1'800s);
  ASSERT_TRUE(find_collect_draft(host, id).has_value());
  EXPECT_EQ(find_collect_draft(host, id)->name, "kept");
  clock_.advance(1s);
  EXPECT_FALSE(find_collect_draft(host, id).has_value());
  EXPECT_FALSE(find_collect_draft(host, "unknown").has_value());
}

}  // namespace
}  // namespace vantrell
