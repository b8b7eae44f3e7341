#include "core/menus/host/host_icons.h"

#include <gtest/gtest.h>

#include "core/host/host_test_support.h"
#include "core/storage_core/items/newer_layout_handle.h"
#include "platform/sim/sim_processes.h"
#include "platform/sim/sim_shell_icons.h"

namespace vantrell {
namespace {

using platform::sim::SimIconImage;

class HostIconsTest : public testing::HostTest {
 protected:
  void SetUp() override {
    HostRegistrations r;
    register_host_icons(r);
    host_ = open(std::move(r));
    ASSERT_TRUE(fs().create_directory_all("C:\\Tools"));
    ASSERT_TRUE(fs().write_file("C:\\Tools\\Notepad.exe", "x"));
    sim_.shell_icons->set_path_icon("C:\\Tools\\Notepad.exe", SimIconImage::solid(32, 1, 2, 3, 255));
    sim_.shell_icons->set_type_icon(".txt", SimIconImage::solid(32, 1, 2, 3, 255));
  }
  std::uint32_t start_notepad() {
    platform::sim::SimProcessSpec spec;
    spec.image_path = "C:\\Tools\\Notepad.exe";
    return sim_.processes->add_process(spec);
  }
  void make_isolated() { store_handle(*host_.shared).lock()->newer_layout = std::make_shared<NewerLayoutHandle>(); }

  Host host_;
};

TEST_F(HostIconsTest, AProgramKeepsItsIconAfterItExits) {
  EXPECT_EQ(resolve_host_icon(host_, std::nullopt, "Notepad", std::nullopt).error(), "process exe not found");
  const std::uint32_t pid = start_notepad();
  ASSERT_TRUE(resolve_host_icon(host_, "ignored.txt", " notepad ", "ignored"));
  sim_.processes->exit_process(pid);
  EXPECT_TRUE(resolve_host_icon(host_, std::nullopt, "notepad.exe", std::nullopt));
  EXPECT_TRUE(process_icon_at_size(host_, "notepad", 48));
  EXPECT_EQ(process_icon_at_size(host_, "  ", 48).error(), "proc is required.");
  // A blank process name falls through to the path.
  EXPECT_TRUE(resolve_host_icon(host_, ".txt", "  ", std::nullopt));
  EXPECT_EQ(resolve_host_icon(host_, std::nullopt, std::nullopt, std::nullopt).error(),
            "path, proc, or spec is required.");
}

TEST_F(HostIconsTest, AnIsolatedCopyNeverLooksAtOtherProcesses) {
  start_notepad();
  make_isolated();
  EXPECT_EQ(resolve_host_icon(host_, std::nullopt, "notepad", std::nullopt).error(), "隔离副本不查询外部进程图标。");
  EXPECT_EQ(process_icon_at_size(host_, "notepad", 32).error(), "隔离副本不查询外部进程图标。");
  EXPECT_EQ(resolve_host_icon(host_, std::nullopt, std::nullopt, "icon:.txt").error(), "隔离副本需要明确的本地图标文件。");
}

}  // namespace
}  // namespace vantrell
