#include "core/menus/host/menu_sessions_host.h"

#include <gtest/gtest.h>

#include "core/host/host_test_support.h"

namespace vantrell {
namespace {

class MenuSessionsHostTest : public testing::HostTest {
 protected:
  void SetUp() override {
    HostRegistrations r;
    register_menu_sessions_host(r);
    host_ = open(std::move(r));
  }
  Host host_;
};

TEST_F(MenuSessionsHostTest, TicketFactsComeFromTheRegistry) {
  auto registry = menu_session_registry(host_);
  ASSERT_TRUE(registry);
  EXPECT_TRUE(menu_session_facts(host_, "unknown").ended);

  ASSERT_TRUE(fs().create_directory_all("C:\\Work"));
  MenuContext context;
  context.file_menu_settings.files = "C:\\Work";
  const json::Value reply = create_menu_session(*registry, "file", json::Object{}, context);
  const std::string id = *reply.find("sessionId")->as_string();
  record_session_windows(*registry, id, 0, 77);
  const auto facts = menu_session_facts(host_, id);
  EXPECT_FALSE(facts.ended);
  EXPECT_EQ(facts.target_window, 77u);

  // The file menu lists the custom folder through the host's file system.
  bool listed = false;
  for (const auto& item : *reply.find("root")->find("items")->as_array()) {
    listed = listed || *item.find("title")->as_string() == "Work";
  }
  EXPECT_TRUE(listed);

  remove_menu_session(*registry, id);
  EXPECT_TRUE(menu_session_facts(host_, id).ended);
}

}  // namespace
}  // namespace vantrell
