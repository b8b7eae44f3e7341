#include "core/windows/window_menu.h"

#include <gtest/gtest.h>

#include "core/windows/foreign_windows_fixture.h"
#include "core/windows/window_labels.h"
#include "platform/window_system.h"

namespace vantrell {
namespace {

namespace p = platform;

std::vector<std::string> titles(const std::vector<WindowEntry>& entries) {
  std::vector<std::string> out;
  for (const WindowEntry& e : entries) out.push_back(e.title);
  return out;
}

// A dozen windows of several programs, created bottom to top.
class WindowCatalogueTest : public ::testing::Test, public testing::ForeignWindowsFixture {
 protected:
  void SetUp() override {
    chrome_a = window("C:\\Apps\\chrome.exe", "Page One");
    code = window("C:\\Apps\\Code.exe", "main.cpp - Code");
    chrome_b = window("C:\\Apps\\CHROME.EXE", "Page Two");
    tool = window("C:\\Apps\\paint.exe", "Palette", "SimWindow", p::kWsExToolWindow);
    no_activate = window("C:\\Apps\\osd.exe", "Overlay", "SimWindow", p::kWsExNoActivate);
    blank = window("C:\\Apps\\blank.exe", " \t ");
    frame = window("C:\\Windows\\ApplicationFrameHost.exe", "Settings", "ApplicationFrameWindow");
    float_button = window("C:\\Tools\\Tovrask.exe", "FloatButtonWindow");
    folder = window("C:\\Windows\\explorer.exe", "C:\\Users\\Public\\Documents", "CabinetWClass");
    short_folder = window("C:\\Windows\\explorer.exe", "Documents", "CabinetWClass");
    share = window("C:\\Windows\\explorer.exe", "\\\\server\\share", "CabinetWClass");
    guid = window("C:\\Apps\\wpf.exe", "Tool", "HwndWrapper[app;;3f2504e0-4f89-11d3-9a0c-0305e82c3301]");
    hidden = window("C:\\Apps\\hidden.exe", "Hidden", "SimWindow", 0, false);
    session().user_activate(hidden);
  }

  p::Hwnd chrome_a, code, chrome_b, tool, no_activate, blank, frame, float_button, folder, short_folder, share,
      guid, hidden;
};

TEST_F(WindowCatalogueTest, ListsWhatTheFilterKeepsInZOrder) {
  const auto listed = collect_listable_windows(context, 0, session().foreground_window());
  EXPECT_EQ(titles(listed),
            (std::vector<std::string>{"Hidden", "Tool", "\\\\server\\share", "Documents", "C:\\Users\\Public\\Documents",
                                      "Page Two", "main.cpp - Code", "Page One", "Program Manager"}));
  const WindowEntry& fg = listed.front();
  EXPECT_TRUE(fg.is_foreground);
  EXPECT_EQ(fg.process_name, "hidden");
  EXPECT_EQ(fg.exe_path, "C:\\Apps\\hidden.exe");
  EXPECT_EQ(window_menu_label(fg), "【前台】Hidden");
  EXPECT_EQ(window_group_label(fg), "【前台】hidden Hidden");
  EXPECT_EQ(window_display_title(listed[2]), "\\\\server\\share");
  EXPECT_EQ(window_display_title(listed[3]), "Documents");
  EXPECT_EQ(window_display_title(listed[4]), "Documents");
  EXPECT_TRUE(listed[4].is_explorer);
  EXPECT_TRUE(contains_guid_run(listed[1].class_name));
  EXPECT_EQ(*window_handle_param(fg).find("windowHandle")->number_text(), std::to_string(hidden));

  // The excluded window never, even in the foreground.
  EXPECT_EQ(collect_listable_windows(context, hidden, hidden).front().title, "Tool");
  EXPECT_EQ(list_window_handles(context, 0).front(), hidden);
}

TEST_F(WindowCatalogueTest, GroupsByProgramIgnoringCase) {
  const auto items = list_windows(context, hidden, true, std::nullopt);
  // Tool (wpf), explorer x3 with Program Manager, chrome x2, Code.
  ASSERT_EQ(items.size(), 4u);
  const auto* group = std::get_if<std::vector<WindowEntry>>(&items[1]);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(titles(*group), (std::vector<std::string>{"\\\\server\\share", "Documents", "C:\\Users\\Public\\Documents",
                                                      "Program Manager"}));
  const auto* chrome = std::get_if<std::vector<WindowEntry>>(&items[2]);
  ASSERT_NE(chrome, nullptr);
  EXPECT_EQ(titles(*chrome), (std::vector<std::string>{"Page Two", "Page One"}));
  ASSERT_TRUE(std::holds_alternative<WindowEntry>(items[3]));
  EXPECT_EQ(std::get<WindowEntry>(items[3]).title, "main.cpp - Code");
}

TEST_F(WindowCatalogueTest, ExtraWindowAppearsOnceAndNotHeadless) {
  auto flat = [](const std::vector<WindowListItem>& items) {
    std::vector<p::Hwnd> out;
    for (const auto& item : items) out.push_back(std::get<WindowEntry>(item).hwnd);
    return out;
  };
  auto with_tool = flat(list_windows(context, 0, false, tool));
  EXPECT_EQ(with_tool.back(), tool);
  auto with_listed = flat(list_windows(context, 0, false, code));
  EXPECT_EQ(std::count(with_listed.begin(), with_listed.end(), code), 1);
  EXPECT_NE(with_listed.back(), code);
  headless = true;
  auto headless_list = flat(list_windows(context, 0, false, tool));
  EXPECT_EQ(std::count(headless_list.begin(), headless_list.end(), tool), 0);
  EXPECT_FALSE(headless_list.empty());
}

TEST_F(WindowCatalogueTest, DescribesTargetsThatTakeInput) {
  EXPECT_TRUE(describe_target_window(context, code).has_value());
  EXPECT_TRUE(describe_target_window(context, hidden).has_value());  // foreground, though invisible
  EXPECT_FALSE(describe_target_window(context, tool));
  EXPECT_FALSE(describe_target_window(context, no_activate));
  EXPECT_FALSE(describe_target_window(context, frame));
  p::sim::ProgramWindowSpec child;
  child.pid = session().window_thread_process(code).process_id;
  child.parent = code;
  child.style = p::kWsChild;
  child.rect = {0, 0, 50, 50};
  const p::Hwnd edit = session().create_program_window(child);
  EXPECT_FALSE(describe_target_window(context, edit));
  EXPECT_FALSE(describe_target_window(context, 0));
}

TEST_F(WindowCatalogueTest, RelatedWindowsShareATree) {
  p::sim::ProgramWindowSpec spec;
  spec.pid = session().window_thread_process(code).process_id;
  spec.parent = code;
  spec.style = p::kWsChild;
  const p::Hwnd child = session().create_program_window(spec);
  spec.parent = child;
  const p::Hwnd grandchild = session().create_program_window(spec);
  EXPECT_TRUE(windows_related(context, code, grandchild));
  EXPECT_TRUE(windows_related(context, grandchild, code));
  EXPECT_TRUE(windows_related(context, code, code));
  EXPECT_FALSE(windows_related(context, code, chrome_a));
  EXPECT_FALSE(windows_related(context, 0, code));
}

TEST_F(WindowCatalogueTest, DescriptionReadsStateAndOpacity) {
  session().show_window(code, p::kSwMaximize);
  const p::Hwnd see_through = window("C:\\Apps\\glass.exe", "Glass", "SimWindow",
                                     p::kWsExLayered | p::kWsExTopmost | p::kWsExTransparent);
  session().set_layered_window_attributes(see_through, 0x00FF00, 77, p::kLwaColorKey);
  const p::Hwnd layered_unset = window("C:\\Apps\\glass.exe", "Unset", "SimWindow", p::kWsExLayered);
  const WindowEntry maximized = *describe_window(context, code, 0);
  EXPECT_TRUE(maximized.is_maximized);
  EXPECT_EQ(maximized.opacity, 255);
  const WindowEntry layered = *describe_window(context, see_through, 0);
  EXPECT_EQ(layered.opacity, 77);
  EXPECT_EQ(describe_window(context, layered_unset, 0)->opacity, 255);
  EXPECT_TRUE(layered.is_topmost);
  EXPECT_TRUE(layered.is_click_through);
  EXPECT_FALSE(describe_window(context, 0, 0));
}

TEST_F(WindowCatalogueTest, LongTitlesAndPathsAreCut) {
  const std::string long_title(300, 'x');
  const p::Hwnd wide = window("C:\\Apps\\wide.exe", long_title);
  EXPECT_EQ(describe_window(context, wide, 0)->title, std::string(255, 'x'));
  const std::string long_path = "C:\\" + std::string(520, 'd') + "\\app.exe";
  const p::Hwnd deep = window(long_path, "Deep");
  const WindowEntry entry = *describe_window(context, deep, 0);
  EXPECT_EQ(entry.exe_path, "");
  EXPECT_EQ(entry.process_name, "");
  EXPECT_EQ(window_exe_label(entry), "");
  EXPECT_EQ(window_exe_label(*describe_window(context, code, 0)), "Code.exe");
}

TEST_F(WindowCatalogueTest, WindowGoneDuringEnumerationDegrades) {
  // The processes of the desktop close a window as soon as the enumeration
  // asks for the first window's program.
  const std::shared_ptr<p::Processes> original = sim.desktop.processes;
  class Closer final : public p::Processes {
   public:
    Closer(std::shared_ptr<p::Processes> inner, p::sim::SimSession& session, p::Hwnd victim)
        : inner_(std::move(inner)), session_(session), victim_(victim) {}
    std::uint32_t current_process_id() override { return inner_->current_process_id(); }
    p::Win32Result<std::string> own_executable_path() override { return inner_->own_executable_path(); }
    p::Win32Result<std::string> image_path(std::uint32_t pid) override {
      if (victim_ != 0) session_.destroy_window(std::exchange(victim_, 0));
      return inner_->image_path(pid);
    }
    p::Win32Result<std::uint64_t> creation_time(std::uint32_t pid) override { return inner_->creation_time(pid); }
    p::Win32Result<p::ProcessToken> token(std::uint32_t pid) override { return inner_->token(pid); }
    p::Win32Result<std::vector<p::ProcessEntry>> snapshot() override { return inner_->snapshot(); }
    p::Win32Result<p::WaitOutcome> wait(std::uint32_t pid, std::uint32_t ms) override { return inner_->wait(pid, ms); }
    p::Win32Result<p::SpawnedProcess> spawn(const p::SpawnRequest& r) override { return inner_->spawn(r); }
    p::Win32Result<p::ProgramOutput> run(const p::SpawnRequest& r) override { return inner_->run(r); }
    p::Win32Status open_for_terminate(std::uint32_t pid) override { return inner_->open_for_terminate(pid); }
    p::Win32Status terminate(std::uint32_t pid, std::uint32_t code) override { return inner_->terminate(pid, code); }

   private:
    std::shared_ptr<p::Processes> inner_;
    p::sim::SimSession& session_;
    p::Hwnd victim_;
  };
  sim.desktop.processes = std::make_shared<Closer>(original, session(), guid);
  const auto listed = collect_listable_windows(context, 0, hidden);
  sim.desktop.processes = original;
  EXPECT_FALSE(listed.empty());
  EXPECT_EQ(listed.front().hwnd, hidden);
}

TEST(WindowInfoText, SixLinesJoinedByCrLf) {
  WindowEntry entry;
  entry.exe_path = "C:\\Apps\\notes.exe";
  entry.process_name = "notes";
  entry.class_name = "NotesWindow";
  entry.title = "Notes";
  entry.hwnd = 0x1234;
  entry.left = -8;
  entry.top = 10;
  entry.width = 800;
  entry.height = 600;
  EXPECT_EQ(window_info_text(entry),
            "进程路径: C:\\Apps\\notes.exe\r\n进程名: notes\r\n类名: NotesWindow\r\n标题: Notes\r\n句柄: 4660\r\n"
            "位置: -8,10,800,600");
}

TEST(ContainsGuidRun, NeedsThirtySixCharactersWithAHyphen) {
  EXPECT_TRUE(contains_guid_run("HwndWrapper[x;;3F2504E0-4F89-11D3-9A0C-0305E82C3301]"));
  EXPECT_FALSE(contains_guid_run("3f2504e0-4f89-11d3-9a0c-0305e82c330"));  // 35
  EXPECT_FALSE(contains_guid_run(std::string(40, 'a')));
  EXPECT_FALSE(contains_guid_run("Chrome_WidgetWin_1"));
}

}  // namespace
}  // namespace vantrell
