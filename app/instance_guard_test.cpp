#include "app/instance_guard.h"

#include <gtest/gtest.h>

#include "platform/sim/temp_folder.h"

namespace vantrell::app {
namespace {

platform::CopyData request_of(std::string text, bool nul = true, std::uint32_t id = kInstanceRequestId) {
  platform::CopyData data;
  data.dw_data = id;
  data.bytes.assign(text.begin(), text.end());
  if (nul) data.bytes.push_back(0);
  return data;
}

TEST(InstanceGuard, Identifiers) {
  EXPECT_EQ(instance_identifier(std::nullopt), kApplicationIdentifier);
  const std::string a = instance_identifier(std::string("C:\\Tests\\Root"));
  EXPECT_TRUE(a.starts_with(std::string(kApplicationIdentifier) + ".isolated."));
  EXPECT_EQ(a.size(), kApplicationIdentifier.size() + 10 + 16);
  EXPECT_EQ(a, instance_identifier(std::string("c:\\tests\\root")));
  EXPECT_NE(a, instance_identifier(std::string("C:\\Tests\\Other")));
  // Unicode lower-casing, not only ASCII.
  EXPECT_EQ(instance_identifier(std::string("C:\\ÄÖ")), instance_identifier(std::string("c:\\äö")));
}

TEST(InstanceGuard, RequestTable) {
  EXPECT_EQ(instance_request_text("C:\\x", std::vector<std::string>{"prog", "--a"}), "C:\\x|prog|--a");
  struct Case {
    platform::CopyData data;
    bool accepted;
  };
  std::string exact = "C:\\|p|" + std::string(kInstanceRequestLimit - 7, 'a');  // + NUL = 0x20000
  std::vector<Case> cases = {
      {request_of("C:\\dir|prog"), true},
      {request_of("|prog|--x"), true},
      {request_of("C:\\dir|"), false},
      {request_of("C:\\dir||--x"), false},
      {request_of("no bar at all"), false},
      {request_of("C:\\dir|prog|--background"), false},
      {request_of("C:\\dir|prog|--a|--background|--b"), false},
      {request_of("C:\\dir|prog|--Background"), true},
      {request_of("C:\\dir|prog", false), false},
      {request_of("", false), false},
      {request_of("C:\\dir|prog", true, 1543), false},
      {request_of("C:\\dir|pr\xFFog"), false},
      {request_of(exact), true},
      {request_of(exact + "a"), false},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(activation_request_accepted(cases[i].data), cases[i].accepted) << i;
  }
}

TEST(InstanceGuard, SecondStartHandsOverAndEndsQuietly) {
  platform::sim::TempFolder temp;
  platform::SingleInstance instances(temp / "run");
  const std::string id = instance_identifier(std::string("C:\\root"));
  std::vector<std::string> args = {"vantrell", "--test-instance"};
  auto first = acquire_single_instance(instances, id, true, false, {"C:\\", args});
  ASSERT_TRUE(first) << first.error();

  auto second = acquire_single_instance(instances, id, true, false, {"C:\\", args});
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error(), "EXISTING_INSTANCE: product host is already running");
  EXPECT_TRUE(first->activations.recv_timeout(std::chrono::seconds(5)).has_value());

  // With --background nothing is sent.
  auto quiet = acquire_single_instance(instances, id, true, true, {"C:\\", args});
  ASSERT_FALSE(quiet);
  EXPECT_EQ(quiet.error(), kExistingInstanceText);
  EXPECT_FALSE(first->activations.try_recv().has_value());

  // Another data root runs beside it; releasing lets the next start in.
  auto other = acquire_single_instance(instances, instance_identifier(std::nullopt), false, false, {"", args});
  EXPECT_TRUE(other);
  first = std::unexpected(std::string("released"));
  auto again = acquire_single_instance(instances, id, true, false, {"C:\\", args});
  EXPECT_TRUE(again);
}

TEST(InstanceGuard, ALockThatCannotBeMadeIsReported) {
  platform::sim::TempFolder temp;
  platform::SingleInstance instances(temp / "run");
  instances.failures().fail_next(platform::SingleInstanceOp::CreateLock, 5);
  auto guard = acquire_single_instance(instances, "id", true, false, {"", {}});
  ASSERT_FALSE(guard);
  EXPECT_TRUE(guard.error().starts_with("Cannot establish product single instance: ")) << guard.error();
  EXPECT_TRUE(guard.error().ends_with("(0x80070005)"));
}

}  // namespace
}  // namespace vantrell::app
