#include "core/search/host/host_pickers.h"

#include <gtest/gtest.h>

#include "core/json/json_writer.h"
#include "core/search/host/launcher_host_fixture.h"
#include "platform/sim/sim_dialogs.h"
#include "platform/system_facts.h"
#include "platform/window_system.h"

namespace vantrell::search {
namespace {

class HostPickersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    (void)h_.desktop().desktop().system->environment().set("VANTRELL_LISKER_ALLOW_DIALOGS", "1");
    (void)h_.desktop().fs().create_directory_all("C:\\pics\\sub");
    (void)h_.desktop().fs().write_file("C:\\pics\\a.png", "a");
  }
  platform::sim::SimDialogs& dialogs() {
    return *std::dynamic_pointer_cast<platform::sim::SimDialogs>(h_.desktop().desktop().dialogs);
  }
  std::expected<json::Value, std::string> editor_pick(platform::Hwnd owner, bool alive_now = true) {
    auto alive = std::make_shared<std::atomic<bool>>(alive_now);
    auto [sender, receiver] = make_oneshot<std::expected<json::Value, std::string>>();
    pick_files_for_owner_window(h_.host(), alive, owner, std::move(sender));
    return receiver.recv().value();
  }

  testing::LauncherHost h_;
};

TEST_F(HostPickersTest, PickRequestsAnswerPathsThenCancelled) {
  dialogs().queue_file_pick({"C:\\pics\\a.png"});
  auto files = pick_files_request(h_.host(), json::Value(json::Object{}));
  EXPECT_EQ(json::json_to_vec(*files), R"({"paths":["C:\\pics\\a.png"],"cancelled":false})");
  dialogs().queue_file_pick({"C:\\pics\\sub"});
  auto folders = pick_favorite_paths(h_.host(), "add-folders");
  EXPECT_EQ(json::json_to_vec(*folders), R"({"paths":["C:\\pics\\sub"],"cancelled":false})");
  EXPECT_EQ(dialogs().file_dialogs().back().title, "选择文件夹");

  h_.desktop().desktop().system->environment().remove("VANTRELL_LISKER_ALLOW_DIALOGS");
  auto suppressed = pick_files_request(h_.host(), json::Value(json::Object{}));
  EXPECT_EQ(json::json_to_vec(*suppressed), R"({"paths":[],"cancelled":true})");
}

TEST_F(HostPickersTest, EditorPickerStartsOnlyForItsOwnTopLevelWindow) {
  const platform::Hwnd own = h_.desktop().open_own_window();
  dialogs().queue_file_pick({"C:\\pics\\a.png"});
  EXPECT_EQ(json::json_to_vec(editor_pick(own).value()), R"({"cancelled":false,"paths":["C:\\pics\\a.png"]})");

  const auto other = h_.desktop().open_program("C:\\apps\\other.exe");
  EXPECT_EQ(editor_pick(other.window).error(), "文件选择会话已失效，已停止选择。");
  EXPECT_EQ(editor_pick(own, false).error(), "文件选择会话已失效，已停止选择。");

  platform::CreateWindowSpec child;
  child.class_name = "STATIC";
  child.style = platform::kWsChild | platform::kWsVisible;
  child.parent = own;
  const platform::Hwnd child_window = h_.desktop().session().create_window(child);
  EXPECT_EQ(editor_pick(child_window).error(), "文件选择会话已失效，已停止选择。");
}

TEST_F(HostPickersTest, ClosingTheOwnerWhileTheDialogIsOpenDiscardsAConfirmedPick) {
  const platform::Hwnd own = h_.desktop().open_own_window();
  dialogs().queue_file_pick({"C:\\pics\\a.png"});
  dialogs().set_on_show([&](const platform::sim::FileDialogRecord&) { (void)h_.desktop().session().destroy_window(own); });
  EXPECT_EQ(editor_pick(own).error(), "文件选择会话已失效，已停止选择。");
}

TEST_F(HostPickersTest, BackgroundImagePickerStagesThePickedImage) {
  const PickerSession valid = [] { return PickerCheck{}; };
  dialogs().queue_file_pick({"C:\\pics\\a.png"});
  auto reply = pick_background_image(h_.host(), 3, valid);
  ASSERT_TRUE(reply.has_value()) << reply.error();
  const std::string path = *reply->find("path")->as_string();
  EXPECT_TRUE(path.starts_with("C:\\data\\WindowBackground\\")) << path;
  EXPECT_EQ(h_.desktop().fs().read_file(path).value(), "a");
  EXPECT_EQ(dialogs().file_dialogs().back().title, "选择背景图片");
  EXPECT_EQ(json::json_to_vec(pick_background_image(h_.host(), 3, valid).value()), R"({"cancelled":true,"path":null})");
}

TEST_F(HostPickersTest, PanelPickerStopsWhenThePresentationMovesOn) {
  std::uint64_t generation = 4;
  bool ticket = true;
  const PickerSession session = panel_picker_session_check([&] { return generation; }, [&] { return ticket; }, 4);
  dialogs().queue_file_pick({"C:\\pics\\a.png"});
  EXPECT_TRUE(pick_panel_paths(h_.host(), "add-files", 9, session).has_value());
  dialogs().queue_file_pick({"C:\\pics\\a.png"});
  dialogs().set_on_show([&](const platform::sim::FileDialogRecord&) { ++generation; });
  EXPECT_EQ(pick_panel_paths(h_.host(), "add-files", 9, session).error(), "文件选择会话已失效，已停止选择。");
  generation = 4;
  ticket = false;
  EXPECT_EQ(pick_panel_paths(h_.host(), "x", 9, session).error(), "文件选择会话已失效，已停止选择。");
}

}  // namespace
}  // namespace vantrell::search
