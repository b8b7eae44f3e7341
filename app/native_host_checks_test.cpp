#include "app/native_host_checks.h"

#include <gtest/gtest.h>

#include "platform/sim/sim_desktop.h"
#include "platform/sim/temp_folder.h"

namespace vantrell::app {
namespace {

TEST(NativeHostChecks, PortRules) {
  struct Case {
    std::uint16_t port;
    bool test_instance;
    const char* error;  // null: accepted
  };
  const Case cases[] = {
      {28965, false, nullptr},
      {28965, true, nullptr},
      {0, true, nullptr},
      {0, false, "An ephemeral API port is only allowed in isolated tests."},
      {28865, false, "Native host cannot use reserved port 28865."},
      {18765, true, "Native host cannot use reserved port 18765."},
      {18776, false, "Native host cannot use reserved port 18776."},
      // Never skipped by the search, yet refused when named.
      {28766, true, "Native host cannot use reserved port 28766."},
      {28766, false, "Native host cannot use reserved port 28766."},
  };
  for (const Case& c : cases) {
    const auto checked = check_reserved_port(c.port, c.test_instance);
    if (c.error == nullptr) {
      EXPECT_TRUE(checked.has_value()) << c.port;
    } else {
      ASSERT_FALSE(checked.has_value()) << c.port;
      EXPECT_EQ(checked.error(), c.error);
    }
  }
}

class IsolatedRootTest : public ::testing::Test {
 protected:
  IsolatedRootTest() : desktop(platform::sim::make_test_desktop(temp.path())) {
    (void)fs().create_directory("C:\\tests");
    (void)fs().create_directory("C:\\tests\\existing");
    (void)fs().set_current_directory("C:\\tests");
  }
  platform::FileSystem& fs() { return *desktop.desktop.fs; }
  std::expected<std::string, std::string> resolve(std::string_view parent, std::string_view root) {
    return resolve_isolated_data_root(fs(), parent, root);
  }

  platform::sim::TempFolder temp;
  platform::sim::SimDesktop desktop;
};

TEST_F(IsolatedRootTest, ChildrenAreAcceptedExistingOrNot) {
  EXPECT_EQ(resolve("C:\\tests", "C:\\tests\\existing"), "C:\\tests\\existing");
  EXPECT_EQ(resolve("C:\\tests", "C:\\tests\\new\\deeper"), "C:\\tests\\new\\deeper");
  // Relative to the current folder.
  EXPECT_EQ(resolve("C:\\tests", "fresh"), "C:\\tests\\fresh");
}

TEST_F(IsolatedRootTest, RefusalsCarryTheirTexts) {
  EXPECT_EQ(resolve("C:\\missing", "C:\\missing\\a").error(), "The isolated test parent directory must already exist.");
  // Even when it would stay inside the parent.
  EXPECT_EQ(resolve("C:\\tests", "C:\\tests\\a\\..\\b").error(), "An isolated test path cannot contain parent traversal.");
  EXPECT_EQ(resolve("C:\\tests", "C:\\tests").error(), "Isolated data must be in a child directory of C:\\tests.");
  EXPECT_EQ(resolve("C:\\tests", "C:\\other").error(), "Isolated data must be in a child directory of C:\\tests.");
  EXPECT_EQ(resolve("C:\\tests", "C:\\testsmore").error(), "Isolated data must be in a child directory of C:\\tests.");
}

}  // namespace
}  // namespace vantrell::app
