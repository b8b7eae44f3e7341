#include "core/menus/host/file_menu_host.h"

#include <gtest/gtest.h>

#include "core/host/host_test_support.h"
#include "core/json/json_writer.h"
#include "core/menus/custom_paths.h"
#include "core/paste/host/paste_host_registration.h"
#include "core/paste/host/surface_command_queue.h"
#include "core/settings/host/settings_page_updates.h"
#include "core/json/json_reader.h"

namespace vantrell {
namespace {

class FileMenuHostTest : public testing::HostTest {
 protected:
  HostRegistrations registrations() {
    HostRegistrations r;
    register_paste_host(r);
    register_file_menu_host(r);
    return r;
  }
  std::string config_path() const { return paths().configs + "\\FileMenuConfig.json"; }
  std::string stored() { return fs().read_file(config_path()).value_or("<missing>"); }
  std::string toast(const Host& host) {
    auto state = lock_host_state(*host.shared);
    const auto& pending = state->parts.find<SurfaceCommandState>()->toast.pending_toast;
    return pending ? json::json_to_vec(*pending) : std::string();
  }
};

TEST_F(FileMenuHostTest, LoadsTheConfigurationIntoTheHost) {
  write_config("FileMenuConfig.json", R"({"Files":"C:\\Work","ShowType":"dir","KorvCustomPathsVersion":1})");
  Host host = open(registrations());
  const FileMenuConfig config = file_menu_config(host);
  EXPECT_EQ(config.paths.lines, std::vector<std::string>{"C:\\Work"});
  EXPECT_EQ(config.settings.show_type, "dir");
  EXPECT_EQ(lock_host_state(*host.shared)->config.global.file_menu.show_type, "dir");

  // The settings form changes the settings record; a later path edit keeps
  // that change, and the record's Files follows the paths.
  lock_host_state(*host.shared)->config.global.file_menu.show_type = "file";
  auto edited = edit_file_menu_config(host, [](FileMenuConfig& c) { add_custom_path(c.paths, "D:\\More"); });
  ASSERT_TRUE(edited) << edited.error().to_string();
  EXPECT_NE(stored().find("C:\\\\Work\\r\\nD:\\\\More"), std::string::npos) << stored();
  EXPECT_NE(stored().find("\"ShowType\": \"file\""), std::string::npos) << stored();
  EXPECT_EQ(lock_host_state(*host.shared)->config.global.file_menu.files, "C:\\Work\r\nD:\\More");
  EXPECT_EQ(toast(host), "");
}

TEST_F(FileMenuHostTest, AMalformedFileLeavesTheHostOnDefaultsAndTheFileAsItWas) {
  const std::string broken = R"({"ShowExtension": "yes", "Files": "C:\\Mine"})";
  write_config("FileMenuConfig.json", broken);
  Host host = open(registrations());
  ASSERT_TRUE(host.shared);
  EXPECT_EQ(file_menu_config(host), FileMenuConfig{});
  EXPECT_EQ(stored(), broken);
  EXPECT_NE(toast(host).find("字段不兼容"), std::string::npos) << toast(host);
  EXPECT_FALSE(logged("running on defaults").empty());

  auto refused = edit_file_menu_config(host, [](FileMenuConfig& c) { add_custom_path(c.paths, "D:\\New"); });
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().message.find("字段不兼容"), std::string::npos);
  EXPECT_EQ(stored(), broken);
  {
    // Nor may the settings form save its defaults over the user's file.
    std::lock_guard config_lock(config_write_lock());
    auto form = update_settings_page(host, "menu_file", *json::json_from_slice(R"({"ShowHiddenFiles": true})"), {});
    ASSERT_FALSE(form);
    EXPECT_NE(form.error().message.find("字段不兼容"), std::string::npos);
  }
  EXPECT_EQ(stored(), broken);

  // Once the user mends the file, the next edit reads it and goes through.
  write_config("FileMenuConfig.json", R"({"Files": "C:\\Mine", "KorvCustomPathsVersion": 1})");
  auto edited = edit_file_menu_config(host, [](FileMenuConfig& c) { add_custom_path(c.paths, "D:\\New"); });
  ASSERT_TRUE(edited) << edited.error().to_string();
  EXPECT_EQ(edited->paths.lines, (std::vector<std::string>{"C:\\Mine", "D:\\New"}));
  EXPECT_EQ(file_menu_config(host).paths.lines, edited->paths.lines);
}

}  // namespace
}  // namespace vantrell
