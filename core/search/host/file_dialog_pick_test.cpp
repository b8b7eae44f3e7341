#include "core/search/host/file_dialog_pick.h"

#include <gtest/gtest.h>

#include "core/clipboard_formats/test_paste_desktop.h"
#include "core/json/json_reader.h"
#include "core/json/json_writer.h"
#include "platform/sim/sim_dialogs.h"
#include "platform/system_facts.h"

namespace vantrell::search {
namespace {

using platform::sim::DialogStep;
using platform::sim::PickedItem;

const PickerSession kValid = [] { return PickerCheck{}; };

class FileDialogPickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    allow(true);
    (void)fs().create_directory_all("C:\\pics\\sub");
    (void)fs().write_file("C:\\pics\\a.png", "a");
    (void)fs().write_file("C:\\pics\\b.txt", "b");
  }
  void allow(bool on) {
    auto& environment = desk_.desktop().system->environment();
    if (on) {
      (void)environment.set("VANTRELL_LISKER_ALLOW_DIALOGS", "1");
    } else {
      environment.remove("VANTRELL_LISKER_ALLOW_DIALOGS");
    }
  }
  platform::FileSystem& fs() { return desk_.fs(); }
  platform::sim::SimDialogs& dialogs() {
    return *std::dynamic_pointer_cast<platform::sim::SimDialogs>(desk_.desktop().dialogs);
  }
  PickResult pick(const FileDialogOptions& options, const PickerSession& session = kValid,
                  std::string_view params = "{}") {
    return pick_with_file_dialog(desk_.desktop(), options, json::json_from_slice(params).value(), 42, session);
  }

  testing::PasteDesktop desk_;
};

TEST_F(FileDialogPickTest, OptionSetsReachTheDialog) {
  (void)pick(panel_file_options());
  (void)pick(panel_folder_options());
  (void)pick(editor_file_options());
  (void)pick(background_image_options());
  const auto records = dialogs().file_dialogs();
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0].title, "选择文件");
  EXPECT_EQ(records[0].options & 0x260u, 0x240u);
  EXPECT_EQ(records[1].title, "选择文件夹");
  EXPECT_EQ(records[1].options & 0x260u, 0x260u);
  EXPECT_EQ(records[2].options & 0x260u, 0x240u);
  EXPECT_EQ(records[3].title, "选择背景图片");
  EXPECT_EQ(records[3].options & 0x260u, 0x40u);
  EXPECT_EQ(records[3].file_types,
            (std::vector<platform::FileTypeFilter>{{"图片文件", "*.png;*.jpg;*.jpeg;*.gif;*.bmp;*.webp"},
                                                   {"所有文件", "*.*"}}));
  EXPECT_EQ(records[3].owner, 42u);
  EXPECT_EQ(dialogs().apartment_depth(), 0);
  EXPECT_EQ(dialogs().live_dialogs(), 0);
}

TEST_F(FileDialogPickTest, CancelAndKindFiltering) {
  dialogs().queue_file_cancel();
  auto cancelled = pick(editor_file_options());
  ASSERT_TRUE(cancelled.has_value());
  EXPECT_TRUE(cancelled->cancelled);

  dialogs().queue_file_pick({"C:\\pics\\a.png", "C:\\pics\\sub", "C:\\pics\\gone.png"});
  auto files = pick(editor_file_options());
  EXPECT_EQ(files->paths, (std::vector<std::string>{"C:\\pics\\a.png"}));

  dialogs().queue_file_pick({"C:\\pics\\a.png", "C:\\pics\\sub"});
  auto folders = pick(panel_folder_options());
  EXPECT_EQ(folders->paths, (std::vector<std::string>{"C:\\pics\\sub"}));

  // Confirmed, but nothing of the right kind: the same as a cancel.
  dialogs().queue_file_pick({"C:\\pics\\sub"});
  auto none = pick(editor_file_options());
  EXPECT_TRUE(none->cancelled);
  EXPECT_EQ(json::json_to_vec(multiple_selection_reply(none->paths)), R"({"cancelled":true,"paths":[]})");
}

TEST_F(FileDialogPickTest, EachStepFailureNamesItsStepAndCode) {
  const platform::HResult code = platform::kEFail;
  const std::string error = platform::hresult_error_text(code);
  struct Case {
    DialogStep step;
    std::string text;
  };
  const Case cases[] = {
      {DialogStep::CoInitialize, "无法初始化文件选择框：" + error},
      {DialogStep::Create, "无法创建文件选择框：" + error},
      {DialogStep::GetOptions, "无法读取文件选择框选项：" + error},
      {DialogStep::SetOptions, "无法设置文件选择框选项：" + error},
      {DialogStep::SetTitle, "无法设置文件选择框标题：" + error},
      {DialogStep::SetFileTypes, "无法设置文件选择框类型：" + error},
      {DialogStep::Show, "无法显示文件选择框：" + error},
      {DialogStep::GetResults, "无法读取文件选择结果：" + error},
      {DialogStep::GetCount, "无法读取文件选择结果数量：" + error},
  };
  for (const Case& c : cases) {
    dialogs().queue_file_pick({"C:\\pics\\a.png"});
    dialogs().failures().fail_next(c.step, code);
    auto answer = pick(background_image_options());
    ASSERT_FALSE(answer.has_value()) << c.text;
    EXPECT_EQ(answer.error(), c.text);
    EXPECT_EQ(dialogs().apartment_depth(), 0) << c.text;
    EXPECT_EQ(dialogs().live_dialogs(), 0) << c.text;
  }
  // Setting the start folder may fail silently.
  dialogs().queue_file_pick({"C:\\pics\\a.png"});
  dialogs().failures().fail_next(DialogStep::SetFolder, code);
  EXPECT_TRUE(pick(editor_file_options(), kValid, R"({"initialPath":"C:\\pics"})").has_value());
}

TEST_F(FileDialogPickTest, ItemFailuresCountFromOne) {
  PickedItem second_fails = PickedItem::path("C:\\pics\\a.png");
  second_fails.name_failure = platform::kEFail;
  dialogs().queue_file_pick_items({PickedItem::path("C:\\pics\\a.png"), second_fails});
  EXPECT_EQ(pick(editor_file_options()).error(),
            "无法读取第 2 个所选路径：" + platform::hresult_error_text(platform::kEFail));

  PickedItem no_string;
  dialogs().queue_file_pick_items({no_string});
  EXPECT_EQ(pick(editor_file_options()).error(), "第 1 个文件选择结果没有有效路径。");

  PickedItem lone;
  lone.display_name = std::u16string(u"C:\\x") + char16_t(0xD800);
  dialogs().queue_file_pick_items({lone});
  EXPECT_EQ(pick(editor_file_options()).error(), "无法解码第 1 个所选路径：invalid utf-16: lone surrogate found");
}

TEST_F(FileDialogPickTest, StartFolderFromTheInitialPath) {
  (void)pick(editor_file_options(), kValid, R"({"initialPath":" C:\\pics\\a.png "})");
  (void)pick(editor_file_options(), kValid, R"({"InitialPath":"C:\\pics\\missing.png"})");
  (void)pick(editor_file_options(), kValid, R"({"initialPath":"C:\\nowhere\\x"})");
  const auto records = dialogs().file_dialogs();
  EXPECT_EQ(records[0].folder, "C:\\pics");
  EXPECT_EQ(records[0].file_name, "a.png");
  EXPECT_EQ(records[1].folder, "C:\\pics");
  EXPECT_EQ(records[1].file_name, std::nullopt);
  EXPECT_EQ(records[2].folder, std::nullopt);
}

TEST_F(FileDialogPickTest, SuppressedDialogsAnswerCancelledButStillCheckTheSession) {
  allow(false);
  dialogs().queue_file_pick({"C:\\pics\\a.png"});
  auto answer = pick(editor_file_options());
  ASSERT_TRUE(answer.has_value());
  EXPECT_TRUE(answer->cancelled);
  EXPECT_TRUE(dialogs().file_dialogs().empty());
  const PickerSession gone = [] { return PickerCheck(std::unexpected(std::string(kPickerSessionExpired))); };
  EXPECT_EQ(pick(editor_file_options(), gone).error(), "文件选择会话已失效，已停止选择。");
  auto folder = browse_for_folder_in_session(desk_.desktop(), json::Value(json::Object{}), 1, kValid);
  EXPECT_EQ(folder.value(), std::nullopt);
  (void)desk_.desktop().system->environment().set("VANTRELL_LISKER_ALLOW_DIALOGS", "true");
  EXPECT_TRUE(pick(editor_file_options())->cancelled);
  EXPECT_TRUE(dialogs().file_dialogs().empty());
}

TEST_F(FileDialogPickTest, ASessionFailingAtAnyCheckDiscardsThePick) {
  int failures_seen = 0;
  for (int allowed = 0; allowed < 20; ++allowed) {
    dialogs().queue_file_pick({"C:\\pics\\a.png"});
    int calls = 0;
    const PickerSession closing = [&]() -> PickerCheck {
      if (calls++ < allowed) return {};
      return std::unexpected(std::string(kPickerSessionExpired));
    };
    auto answer = pick(editor_file_options(), closing);
    if (answer) {
      EXPECT_EQ(answer->paths.size(), 1u);
      break;
    }
    EXPECT_EQ(answer.error(), "文件选择会话已失效，已停止选择。");
    EXPECT_EQ(dialogs().apartment_depth(), 0);
    ++failures_seen;
  }
  EXPECT_GE(failures_seen, 8);
}

TEST_F(FileDialogPickTest, FolderBrowser) {
  dialogs().queue_folder_pick("C:\\pics\\sub");
  EXPECT_EQ(browse_for_folder_in_session(desk_.desktop(), json::json_from_slice(R"({"initialPath":"C:\\pics"})").value(),
                                         7, kValid)
                .value(),
            "C:\\pics\\sub");
  EXPECT_EQ(dialogs().folder_browses().back().initial_selection, "C:\\pics");
  EXPECT_EQ(dialogs().folder_browses().back().title, "选择文件夹");
  dialogs().queue_folder_unreadable();
  EXPECT_EQ(browse_for_folder_in_session(desk_.desktop(), json::Value(json::Object{}), 7, kValid).error(),
            "无法读取所选文件夹的路径。");
  dialogs().queue_folder_cancel();
  EXPECT_EQ(browse_for_folder_in_session(desk_.desktop(), json::Value(json::Object{}), 7, kValid).value(), std::nullopt);
  EXPECT_EQ(json::json_to_vec(single_selection_reply(std::nullopt)), R"({"cancelled":true,"path":null})");
}

}  // namespace
}  // namespace vantrell::search
