#include "core/menus/icon_service.h"

#include <gtest/gtest.h>

#include <thread>

#include "core/menus/icon_test_support.h"
#include "platform/environment.h"
#include "platform/sim/sim_processes.h"

namespace vantrell {
namespace {

using platform::sim::SimIconImage;

class IconServiceTest : public ::testing::Test, protected testing::IconDesktop {
 protected:
  IconServiceTest() {
    (void)environment_.set("SystemRoot", "C:\\Windows");
    icons->set_type_icon(".txt", SimIconImage::solid(32, 1, 2, 3, 255));
    icons->set_folder_icon(SimIconImage::solid(32, 4, 5, 6, 255));
    service_ = std::make_unique<IconService>(IconServiceDeps{fs, icons, processes_, &environment_, &clock_});
  }

  ManualClock clock_;
  platform::Environment environment_;
  std::shared_ptr<platform::sim::SimProcesses> processes_ =
      std::make_shared<platform::sim::SimProcesses>(platform::sim::SimProcesses::Options{});
  std::unique_ptr<IconService> service_;
};

TEST_F(IconServiceTest, KeysShareIconsOfOneTypeAndOfAllFolders) {
  ASSERT_TRUE(fs->create_directory("C:\\A"));
  ASSERT_TRUE(fs->create_directory("C:\\B"));
  EXPECT_EQ(icon_cache_key(*fs, ".TXT"), ".txt|true");
  EXPECT_EQ(icon_cache_key(*fs, "C:\\A"), "$dir|true");
  EXPECT_EQ(icon_cache_key(*fs, "C:\\Missing.TXT"), "c:\\missing.txt");
  ASSERT_TRUE(service_->get_file_icon_png(".TXT"));
  ASSERT_TRUE(service_->get_file_icon_png(".txt"));
  ASSERT_TRUE(service_->get_file_icon_png("C:\\A"));
  ASSERT_TRUE(service_->get_file_icon_png("C:\\B"));
  EXPECT_EQ(icons->extraction_count(), 2u);
  EXPECT_EQ(service_->get_file_icon_png("C:\\none.txt").error(), "no icon");
}

TEST_F(IconServiceTest, SizesAreHeldAndEntriesExpire) {
  ASSERT_TRUE(fs->write_file("C:\\app.exe", "x"));
  icons->set_path_icon("C:\\app.exe", SimIconImage::solid(8, 1, 1, 1, 255));
  EXPECT_EQ(decoded(*service_->get_file_icon_png_sized("C:\\app.exe", 8)).width, 16u);
  EXPECT_EQ(decoded(*service_->get_file_icon_png_sized("C:\\app.exe", 1000)).width, 256u);
  EXPECT_EQ(service_->get_file_icon_png_sized("C:\\app.exe", 3).value().size(),
            service_->get_file_icon_png_sized("C:\\app.exe", 16).value().size());
  EXPECT_EQ(icons->extraction_count(), 2u);

  clock_.advance(std::chrono::seconds(299));
  ASSERT_TRUE(service_->get_file_icon_png_sized("C:\\app.exe", 16));
  EXPECT_EQ(icons->extraction_count(), 2u);
  clock_.advance(std::chrono::seconds(1));
  ASSERT_TRUE(service_->get_file_icon_png_sized("C:\\app.exe", 16));
  EXPECT_EQ(icons->extraction_count(), 3u);
}

TEST(IconCacheBudget, EvictsTheLeastRecentlyUsed) {
  IconCache cache;
  const SteadyTime now{};
  for (int i = 0; i < 512; ++i) icon_cache_put(cache, std::string("k").append(std::to_string(i)), PngBytes(10), now);
  EXPECT_TRUE(icon_cache_get(cache, "k0", now));  // k0 is now the most recent
  icon_cache_put(cache, "new", PngBytes(10), now);
  EXPECT_EQ(cache.entries.size(), 512u);
  EXPECT_TRUE(cache.entries.contains("k0"));
  EXPECT_FALSE(cache.entries.contains("k1"));

  IconCache big;
  icon_cache_put(big, "a", PngBytes(3'000'000), now);
  icon_cache_put(big, "b", PngBytes(2'000'000), now);
  EXPECT_FALSE(big.entries.contains("a"));
  EXPECT_EQ(big.total_bytes, 2'000'000u);
  icon_cache_put(big, "huge", PngBytes(kIconCacheMaxBytes + 1), now);
  EXPECT_FALSE(big.entries.contains("huge"));
  EXPECT_EQ(big.total_bytes, 2'000'000u);
}

TEST_F(IconServiceTest, TwoThreadsAskingForOneIconCauseOneExtraction) {
  std::atomic<int> waiting{0};
  icons->on_extraction([&] {
    ++waiting;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  });
  std::vector<std::thread> threads;
  std::atomic<int> ok{0};
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([&] { ok += service_->get_file_icon_png(".txt").has_value() ? 1 : 0; });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(ok.load(), 4);
  EXPECT_EQ(icons->extraction_count(), 1u);
}

TEST_F(IconServiceTest, RequestsResolvePathsSpecsAndProcesses) {
  ASSERT_TRUE(fs->write_file("C:\\Windows\\shell.dll", "x"));
  icons->set_resource_icon("C:\\Windows\\shell.dll", 4, SimIconImage::solid(32, 7, 7, 7, 255));
  EXPECT_TRUE(service_->resolve_icon_request(std::nullopt, "  ", "icon:%SystemRoot%\\shell.dll,4"));
  EXPECT_EQ(service_->parse_shell_icon_spec("%Nope%\\x.dll"), "%Nope%\\x.dll");
  EXPECT_EQ(service_->parse_shell_icon_spec("C:\\100%\\x"), "C:\\100%\\x");
  for (std::string_view other : {"fa:Light_Folder", "Solid_Cog:#FF000000", "text:A", "url:x", "https://x/y.png",
                                 "icon:  "}) {
    EXPECT_EQ(service_->resolve_icon_request(std::nullopt, std::nullopt, other).error(),
              "spec is not a shell/file icon path.")
        << other;
  }
  EXPECT_EQ(service_->resolve_icon_request("fa:Light_Folder", std::nullopt, std::nullopt).error(), "no icon");
  EXPECT_EQ(service_->resolve_icon_request(" ", " ", std::nullopt).error(), "path, proc, or spec is required.");
  EXPECT_TRUE(service_->resolve_icon_request(".txt", std::nullopt, std::nullopt));

  EXPECT_EQ(service_->resolve_icon_request(std::nullopt, "Notepad", std::nullopt).error(), "process exe not found");
  ASSERT_TRUE(fs->write_file("C:\\Windows\\NOTEPAD.EXE", "x"));
  icons->set_path_icon("C:\\Windows\\NOTEPAD.EXE", SimIconImage::solid(32, 8, 8, 8, 255));
  platform::sim::SimProcessSpec spec;
  spec.image_path = "C:\\Windows\\NOTEPAD.EXE";
  processes_->add_process(spec);
  EXPECT_EQ(service_->resolve_process_exe_path("Notepad"), "C:\\Windows\\NOTEPAD.EXE");
  EXPECT_TRUE(service_->resolve_icon_request("ignored", "notepad.exe", "ignored"));
  EXPECT_EQ(service_->resolve_process_exe_path("C:\\Windows\\notepad"), std::nullopt);
}

}  // namespace
}  // namespace vantrell
