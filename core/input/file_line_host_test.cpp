// The file line's five edits against a host whose file-menu lines live in a
// small fake part: what each does to the lines, that every successful call
// saves and announces, that a failed save changes nothing, and that two
// threads never lose each other's edit.

#include "core/input/file_line_host.h"

#include <gtest/gtest.h>

#include <thread>

#include "core/host/host_events.h"
#include "core/host/host_test_support.h"
#include "core/json/json_writer.h"

namespace vantrell {
namespace {

using Lines = std::vector<std::string>;

class FileLineTest : public testing::HostTest {
 protected:
  struct Menu {
    FileMenuPaths paths;
    std::vector<Lines> saved;
    bool fail_save = false;
  };

  FileLineTest() {
    HostRegistrations registrations;
    FileLineConfigAccess access;
    access.copy = [menu = menu_](HostState&) -> std::expected<FileLineConfigAccess::Copy, std::string> {
      return FileLineConfigAccess::Copy{menu->paths, "C:\\Data\\Configs\\FileMenuConfig.json"};
    };
    access.replace = [menu = menu_](HostState&, const FileMenuPaths& paths) { menu->paths = paths; };
    access.save = [menu = menu_](const Host&, const FileMenuPaths& paths, const FileMenuSettings& settings,
                                 std::string_view) -> Status {
      if (menu->fail_save) return fail(Error::other("disk full"));
      EXPECT_EQ(settings.files, join_crlf(paths.lines));
      menu->saved.push_back(paths.lines);
      return {};
    };
    register_file_line_config_access(registrations, std::move(access));
    host_ = open(std::move(registrations));
    EXPECT_TRUE(fs().create_directory_all("C:\\Work\\A").has_value());
    EXPECT_TRUE(fs().create_directory_all("C:\\Work\\B").has_value());
    EXPECT_TRUE(fs().create_directory_all("C:\\Work\\C").has_value());
    take_pending_host_events(host_);
  }

  void set_lines(Lines lines) { menu_->paths.lines = std::move(lines); }
  const Lines& lines() const { return menu_->paths.lines; }
  std::size_t settings_events() {
    std::size_t count = 0;
    for (const HostEvent& event : take_pending_host_events(host_).events) {
      if (event.name != "nativeSettingsChanged") continue;
      EXPECT_EQ(json::json_to_vec(event.payload), R"({"configId":"menu_file"})");
      ++count;
    }
    return count;
  }

  std::shared_ptr<Menu> menu_ = std::make_shared<Menu>();
  Host host_;
};

TEST_F(FileLineTest, AddingAFolderAlreadyOnTheLineAddsNothingButStillSavesAndAnnounces) {
  set_lines({"# mine", "\"c:\\work\\a\\\"", "C:\\Work\\B"});
  for (std::string_view path : {"C:\\WORK\\A", "\"C:\\Work\\A\"", "C:\\Work\\A\\", " c:\\work\\b/ "}) {
    auto added = add_file_line_folder(host_, path, std::nullopt);
    ASSERT_TRUE(added) << path;
    EXPECT_TRUE(*added) << path;
  }
  EXPECT_EQ(lines(), (Lines{"# mine", "\"c:\\work\\a\\\"", "C:\\Work\\B"}));
  EXPECT_EQ(menu_->saved.size(), 4u);
  EXPECT_EQ(settings_events(), 4u);
}

TEST_F(FileLineTest, AddValidatesBeforeAnythingElse) {
  set_lines({"C:\\Work\\A"});
  for (std::string_view path : {"", "  \"\" ", "C:\\Work\\B\nC:\\Work\\C", "C:\\Missing", "C:\\Work\\A\\x.txt"}) {
    auto added = add_file_line_folder(host_, path, std::nullopt);
    ASSERT_FALSE(added) << path;
    EXPECT_EQ(added.error(), "绳上只挂文件夹，请选择可访问的文件夹") << path;
  }
  EXPECT_TRUE(menu_->saved.empty());
  EXPECT_EQ(settings_events(), 0u);
  // Shell locations are taken without a look at the disk.
  auto shell = add_file_line_folder(host_, " \"shell:Downloads\" ", std::nullopt);
  ASSERT_TRUE(shell);
  EXPECT_FALSE(*shell);
  ASSERT_TRUE(add_file_line_folder(host_, "::{20D04FE0-3AEA-1069-A2D8-08002B30309D}", std::string("C:\\Work\\A")));
  EXPECT_EQ(lines(), (Lines{"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}", "C:\\Work\\A", "shell:Downloads"}));
}

TEST_F(FileLineTest, AddingSeveralInsertsTheNewOnesTogetherBeforeTheAnchor) {
  struct Case {
    Lines before;
    std::vector<std::string> paths;
    std::optional<std::string> anchor;
    std::variant<std::uint64_t, std::string> answer;
    Lines after;
  };
  const std::string error = "绳上只挂文件夹，请选择可访问的文件夹";
  const std::vector<Case> cases = {
      {{"C:\\Work\\B", "x"}, {"C:\\Work\\A", "c:\\work\\b", "C:\\Work\\A\\"}, "X", 1u,
       {"C:\\Work\\B", "C:\\Work\\A", "x"}},
      {{"x"}, {"C:\\Work\\A", "C:\\Work\\C"}, "x", 2u, {"C:\\Work\\A", "C:\\Work\\C", "x"}},
      {{"x"}, {"C:\\Work\\A", "C:\\Work\\C"}, "not on the line", 2u, {"x", "C:\\Work\\A", "C:\\Work\\C"}},
      {{"x"}, {"C:\\Work\\A", "C:\\Missing"}, std::nullopt, error, {"x"}},
  };
  for (const Case& c : cases) {
    set_lines(c.before);
    auto added = add_file_line_folders(host_, c.paths, c.anchor);
    if (std::holds_alternative<std::uint64_t>(c.answer)) {
      ASSERT_TRUE(added);
      EXPECT_EQ(*added, std::get<std::uint64_t>(c.answer));
    } else {
      ASSERT_FALSE(added);
      EXPECT_EQ(added.error(), std::get<std::string>(c.answer));
    }
    EXPECT_EQ(lines(), c.after);
  }
  const std::size_t saves = menu_->saved.size();
  EXPECT_EQ(add_file_line_folders(host_, {}, std::nullopt), 0u);
  EXPECT_EQ(menu_->saved.size(), saves) << "an empty list neither saves nor announces";
}

TEST_F(FileLineTest, MovingPutsTheFolderDirectlyBeforeTheAnchorOrLast) {
  const Lines start = {"e0", "e1", "e2", "# note", "e4", "e5", "---"};
  struct Case {
    std::string path;
    std::optional<std::string> anchor;
    bool moved;
    Lines after;
  };
  const std::vector<Case> cases = {
      {"e2", "e5", true, {"e0", "e1", "# note", "e4", "e2", "e5", "---"}},
      {"e2", "# note", false, start},  // a comment is no anchor
      {"e1", "e2", false, start},      // onto its direct successor
      {"e5", "e0", true, {"e5", "e0", "e1", "e2", "# note", "e4", "---"}},
      {"e0", std::nullopt, true, {"e1", "e2", "# note", "e4", "e5", "---", "e0"}},
      {"e2", "missing", false, start},
      {"missing", "e0", false, start},
  };
  for (const Case& c : cases) {
    set_lines(start);
    auto moved = move_file_line_folder(host_, c.path, c.anchor);
    ASSERT_TRUE(moved) << c.path;
    EXPECT_EQ(*moved, c.moved) << c.path;
    EXPECT_EQ(lines(), c.after) << c.path;
  }
  EXPECT_EQ(settings_events(), cases.size());
}

TEST_F(FileLineTest, RemovingReportsTheNearestEntriesAcrossOtherLines) {
  struct Case {
    Lines before;
    std::string path;
    std::optional<FileLineRemoval> removal;
  };
  const std::vector<Case> cases = {
      {{"C:\\A", "----", "C:\\B", "C:\\C"}, "c:\\b\\", FileLineRemoval{"C:\\B", "C:\\A", 2, "C:\\C", 1, 2}},
      {{"# top", "C:\\A", "", "# end"}, "C:\\A", FileLineRemoval{"C:\\A", std::nullopt, 1, std::nullopt, 2, 1}},
      {{"C:\\A"}, "C:\\A", FileLineRemoval{"C:\\A", std::nullopt, 0, std::nullopt, 0, 0}},
      {{"C:\\A"}, "C:\\Z", std::nullopt},
  };
  for (const Case& c : cases) {
    set_lines(c.before);
    auto removed = remove_file_line_folder(host_, c.path);
    ASSERT_TRUE(removed);
    EXPECT_EQ(*removed, c.removal) << c.path;
  }
}

TEST_F(FileLineTest, InsertingFollowsTheNextAnchorThenThePreviousThenTheFallback) {
  const Lines start = {"a", "# c", "b", "d"};
  struct Case {
    FileLinePlacement placement;
    bool inserted;
    Lines after;
  };
  const std::vector<Case> cases = {
      {{"new", "b", 1, "a", 0, 0}, true, {"a", "# c", "new", "b", "d"}},
      {{"new", "b", 2, "d", 0, 0}, true, {"a", "new", "# c", "b", "d"}},
      {{"new", "b", 9, std::nullopt, 0, 0}, true, {"new", "a", "# c", "b", "d"}},
      {{"new", "gone", 1, "a", 2, 0}, true, {"a", "# c", "new", "b", "d"}},
      {{"new", std::nullopt, 1, "d", std::numeric_limits<std::uint64_t>::max(), 0}, true,
       {"a", "# c", "b", "d", "new"}},
      {{"new", "gone", 1, "gone", 0, 99}, true, {"a", "# c", "b", "d", "new"}},
      {{"new", std::nullopt, 1, std::nullopt, 0, 1}, true, {"a", "new", "# c", "b", "d"}},
      {{"\"B\"", "a", 1, std::nullopt, 0, 0}, false, start},
  };
  for (const Case& c : cases) {
    set_lines(start);
    auto inserted = insert_file_line_folder(host_, c.placement);
    ASSERT_TRUE(inserted);
    EXPECT_EQ(*inserted, c.inserted) << c.placement.folder;
    EXPECT_EQ(lines(), c.after);
  }
}

TEST_F(FileLineTest, AFailedSaveChangesNothingAndAnnouncesNothing) {
  set_lines({"C:\\Work\\A"});
  menu_->fail_save = true;
  auto added = add_file_line_folder(host_, "C:\\Work\\B", std::nullopt);
  ASSERT_FALSE(added);
  EXPECT_EQ(added.error(), "disk full");
  EXPECT_FALSE(remove_file_line_folder(host_, "C:\\Work\\A"));
  EXPECT_EQ(lines(), (Lines{"C:\\Work\\A"}));
  EXPECT_EQ(settings_events(), 0u);
}

TEST_F(FileLineTest, TwoThreadsEditingTheLineNeverLoseAnEdit) {
  set_lines({});
  constexpr int kEach = 20;
  auto worker = [this](char side) {
    for (int i = 0; i < kEach; ++i) {
      FileLinePlacement placement;
      placement.folder = std::string("shell:") + side + std::to_string(i);
      placement.fallback_index = 1'000;
      EXPECT_TRUE(insert_file_line_folder(host_, placement));
    }
  };
  std::thread left(worker, 'L');
  std::thread right(worker, 'R');
  left.join();
  right.join();
  EXPECT_EQ(lines().size(), 2u * kEach);
}

TEST_F(FileLineTest, TheBuiltInSaveWritesTheConfigurationFile) {
  HostRegistrations registrations;
  FileLineConfigAccess access;
  auto stored = std::make_shared<FileMenuPaths>();
  const std::string config = paths().configs + "\\FileMenuConfig.json";
  access.copy = [stored, config](HostState&) -> std::expected<FileLineConfigAccess::Copy, std::string> {
    return FileLineConfigAccess::Copy{*stored, config};
  };
  access.replace = [stored](HostState&, const FileMenuPaths& saved) { *stored = saved; };
  register_file_line_config_access(registrations, std::move(access));
  host_ = Host{};
  host_ = open(std::move(registrations));
  ASSERT_TRUE(fs().create_directory_all(paths().configs).has_value());
  ASSERT_TRUE(add_file_line_folder(host_, "shell:Desktop", std::nullopt));
  const auto text = fs().read_file(config);
  ASSERT_TRUE(text.has_value());
  EXPECT_NE(text->find("shell:Desktop"), std::string::npos);
  EXPECT_EQ(stored->lines, (Lines{"shell:Desktop"}));
}

}  // namespace
}  // namespace vantrell
