#include <thread>

#include <gtest/gtest.h>

#include "platform/sim/sim_dialogs.h"
#include "platform/sim/sim_shell.h"

namespace vantrell::platform::sim {
namespace {

TEST(SimShellTest, RecordsRequestsAndAnswersWithSetResults) {
  SimShell shell;
  ShellExecuteRequest open{"open", "https://example.com/?q=a b", "", "", kSwShowNormal, 0, 0};
  EXPECT_TRUE(shell.shell_execute(open).succeeded());
  shell.push_shell_result({2, kErrorFileNotFound});
  auto failed = shell.shell_execute(open);
  EXPECT_FALSE(failed.succeeded());
  EXPECT_EQ(failed.instance, 2);
  shell.set_shell_result({32, 0});
  EXPECT_FALSE(shell.shell_execute(open).succeeded());  // 32 is still an error
  ASSERT_EQ(shell.calls().size(), 3u);
  EXPECT_EQ(shell.calls()[0].request.file, "https://example.com/?q=a b");

  shell.step_failures().fail_next(DesktopAutomationStep::ActiveView, kENoInterface);
  EXPECT_EQ(shell.desktop_automation_step(DesktopAutomationStep::ServiceProvider), kSOk);
  EXPECT_EQ(shell.desktop_automation_step(DesktopAutomationStep::ActiveView), kENoInterface);
  shell.set_shell_window({0x20, 7});
  shell.push_shell_window({0x30, 9});
  EXPECT_EQ(shell.shell_window().hwnd, 0x30u);
  EXPECT_EQ(shell.shell_window().hwnd, 0x20u);
}

TEST(SimDialogsTest, FilePickerFollowsItsScript) {
  SimDialogs dialogs;
  EXPECT_EQ(dialogs.create_file_open_dialog().error(), kCoENotInitialized);
  ASSERT_EQ(dialogs.co_initialize_sta(), kSOk);
  EXPECT_EQ(dialogs.co_initialize_sta(), kSFalse);
  dialogs.queue_file_pick({"C:\\a.png", "C:\\b.png"});
  {
    auto dialog = dialogs.create_file_open_dialog().value();
    ASSERT_EQ(dialog->set_options(dialog->get_options().value() | kFosForceFileSystem | kFosAllowMultiSelect), kSOk);
    ASSERT_EQ(dialog->set_title("选择文件"), kSOk);
    FileTypeFilter types[] = {{"图片文件", "*.png;*.jpg"}};
    ASSERT_EQ(dialog->set_file_types(types), kSOk);
    ASSERT_EQ(dialog->show(0x42), kSOk);
    ASSERT_EQ(dialog->get_results(), kSOk);
    ASSERT_EQ(dialog->get_count().value(), 2u);
    EXPECT_EQ(dialog->get_display_name(1).value(), std::optional<std::u16string>(u"C:\\b.png"));
    // Nothing queued: the next dialog is dismissed.
    auto next = dialogs.create_file_open_dialog().value();
    EXPECT_EQ(next->show(0x42), kHResultCancelled);
    EXPECT_EQ(dialogs.live_dialogs(), 2);
  }
  EXPECT_EQ(dialogs.live_dialogs(), 0);
  auto record = dialogs.file_dialogs().at(0);
  EXPECT_EQ(record.title, "选择文件");
  EXPECT_EQ(record.options, kFosForceFileSystem | kFosAllowMultiSelect);
  EXPECT_EQ(record.owner, 0x42u);
  dialogs.co_uninitialize();
  dialogs.co_uninitialize();
  EXPECT_EQ(dialogs.apartment_depth(), 0);
}

TEST(SimDialogsTest, StepFailuresAndItemsWithoutPaths) {
  SimDialogs dialogs;
  dialogs.failures().fail_next(DialogStep::CoInitialize, kEFail);
  EXPECT_EQ(dialogs.co_initialize_sta(), kEFail);
  ASSERT_TRUE(hresult_succeeded(dialogs.co_initialize_sta()));
  PickedItem no_path;
  PickedItem lone_surrogate;
  lone_surrogate.display_name = std::u16string(1, static_cast<char16_t>(0xD800));
  PickedItem unreadable;
  unreadable.name_failure = kEAccessDenied;
  dialogs.queue_file_pick_items({no_path, lone_surrogate, unreadable});
  auto dialog = dialogs.create_file_open_dialog().value();
  dialogs.failures().fail_next(DialogStep::SetTitle, kEInvalidArg);
  EXPECT_EQ(dialog->set_title("t"), kEInvalidArg);
  ASSERT_EQ(dialog->show(0), kSOk);
  EXPECT_EQ(dialog->get_display_name(0).value(), std::nullopt);
  EXPECT_EQ(dialog->get_display_name(1).value()->size(), 1u);
  EXPECT_EQ(dialog->get_display_name(2).error(), kEAccessDenied);
  dialog.reset();
  dialogs.co_uninitialize();
}

TEST(SimDialogsTest, FolderBrowserAndMessageBoxes) {
  SimDialogs dialogs;
  dialogs.queue_folder_pick("C:\\Pictures");
  dialogs.queue_folder_unreadable();
  FolderBrowseRequest request;
  request.title = "选择文件夹";
  EXPECT_EQ(dialogs.browse_for_folder(request).path, u"C:\\Pictures");
  EXPECT_TRUE(dialogs.browse_for_folder(request).path_unreadable);
  EXPECT_TRUE(dialogs.browse_for_folder(request).cancelled);

  MessageBoxRequest question{0x10, "重启？", "Halvorsten", kMbYesNo | kMbIconQuestion};
  EXPECT_EQ(dialogs.message_box(question), kIdNo);
  dialogs.queue_message_box_answer(kIdYes);
  EXPECT_EQ(dialogs.message_box(question), kIdYes);
  EXPECT_EQ(dialogs.message_boxes().size(), 2u);
  EXPECT_EQ(dialogs.message_boxes()[0].caption, "Halvorsten");

  // A driver may answer at the moment a picker is shown.
  dialogs.set_on_show([&](const FileDialogRecord& shown) {
    if (shown.title == "late") dialogs.queue_folder_pick("C:\\Late");
  });
  request.title = "late";
  EXPECT_EQ(dialogs.browse_for_folder(request).path, u"C:\\Late");
}

}  // namespace
}  // namespace vantrell::platform::sim
