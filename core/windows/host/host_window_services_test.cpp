#include "core/windows/host/host_window_services.h"

#include <gtest/gtest.h>

#include "core/host/history_retention.h"
#include "core/host/host_test_support.h"
#include "core/windows/host/saved_window_geometry.h"
#include "core/windows/host/window_commands.h"
#include "core/windows/host/window_state_file.h"

namespace vantrell {
namespace {

class RegisteredWindows : public testing::HostTest {};

TEST_F(RegisteredWindows, AnOpenedHostKeepsItsRegistryAndSavesWindowStateAtTheEnd) {
  HostRegistrations registrations;
  register_host_windows(registrations);
  Host host = open(std::move(registrations));
  ASSERT_TRUE(host.shared);
  EXPECT_EQ(clipboard_host_state(host).find("escapeToken")->as_string()->size(), 32u);

  save_host_window_state(host, "main", {10, 20, 800, 600}, std::nullopt);
  EXPECT_FALSE(load_saved_window_state(fs(), root_, "main_host_window_webview"));
  save_final_window_state(host);
  const auto saved = load_saved_window_state(fs(), root_, "main_host_window_webview");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->width, 800.0);
  EXPECT_TRUE(saved->monitor_width);
  EXPECT_TRUE(host.cells->maintenance_notifier.try_take());
}

}  // namespace
}  // namespace vantrell
