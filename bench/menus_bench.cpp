// The folder browser's listing of a large folder: one attribute read, one
// enumeration and the sort, on a temporary simulated drive. Goal: a folder of
// 50,000 files under 250 ms.
// A menu folder node of 10,000 files opened and its first page served (goal:
// under 150 ms), and a later page of 50 from the loaded folder (goal: under
// 50 us).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "core/menus/browser_listing.h"
#include "core/menus/menu_sessions.h"
#include "platform/sim/temp_drive.h"
#include "platform/sim/temp_folder.h"

namespace {

void BM_ListBrowserFolder(benchmark::State& state) {
  vantrell::platform::sim::TempDrive drive;
  auto& fs = drive.fs();
  (void)fs.create_directory("C:\\big");
  const std::string host = *fs.host_path("C:\\big");
  const char* extensions[] = {".txt", ".png", ".docx", ".mp4", ".zip", ""};
  for (int i = 0; i < 50'000; ++i) {
    const std::string name = host + "/File " + std::to_string(i * 7919 % 50'000) + extensions[i % 6];
    const int fd = ::open(name.c_str(), O_CREAT | O_WRONLY, 0600);
    if (fd >= 0) ::close(fd);
  }
  for (auto _ : state) {
    auto listing = vantrell::list_browser_folder(fs, "C:\\big");
    if (!listing || listing->entries.size() != 50'000) state.SkipWithError("listing failed");
    benchmark::DoNotOptimize(listing);
  }
}
BENCHMARK(BM_ListBrowserFolder)->Unit(benchmark::kMillisecond);

// A session of the file menu whose custom list holds C:\\big, a folder of
// 10,000 files.
class MenuFolderFixture {
 public:
  MenuFolderFixture() {
    vantrell::platform::DriveMap drives;
    drives.map_drive('C', folder_.path());
    drives.canonicalize();
    fs_ = std::make_shared<vantrell::platform::FileSystem>(
        vantrell::platform::FileSystem::Options{std::move(drives), "C:\\"});
    (void)fs_->create_directory("C:\\big");
    const std::string host = *fs_->host_path("C:\\big");
    for (int i = 0; i < 10'000; ++i) {
      const std::string name = host + "/File " + std::to_string(i * 7919 % 10'000) + ".txt";
      const int fd = ::open(name.c_str(), O_CREAT | O_WRONLY, 0600);
      if (fd >= 0) ::close(fd);
    }
    vantrell::MenuServices services;
    services.fs = fs_;
    services.drive_roots = [] { return std::vector<std::string>{}; };
    registry_ = std::make_unique<vantrell::MenuSessionRegistry>(std::move(services));
  }

  // A new session; answers its id and the id of the folder node.
  std::pair<std::string, std::string> open_session() {
    vantrell::MenuContext context;
    context.file_menu_settings.files = "C:\\big";
    context.menu_settings.max_single_load_count = 50;
    auto reply = vantrell::create_menu_session(*registry_, "file", vantrell::json::Object{}, context);
    const std::string session = *reply.find("sessionId")->as_string();
    for (const auto& item : *reply.find("root")->find("items")->as_array()) {
      if (const auto* title = item.find("title")->as_string(); title != nullptr && *title == "big") {
        return {session, *item.find("id")->as_string()};
      }
    }
    return {session, ""};
  }

  vantrell::MenuSessionRegistry& registry() { return *registry_; }

 private:
  vantrell::platform::sim::TempFolder folder_;
  std::shared_ptr<vantrell::platform::FileSystem> fs_;
  std::unique_ptr<vantrell::MenuSessionRegistry> registry_;
};

void BM_MenuFolderOpen(benchmark::State& state) {
  MenuFolderFixture fixture;
  for (auto _ : state) {
    state.PauseTiming();
    auto [session, folder] = fixture.open_session();
    state.ResumeTiming();
    auto page = vantrell::load_menu_node_children(fixture.registry(), session, folder, false, std::nullopt);
    if (!page || page->find("items")->as_array()->size() != 50) state.SkipWithError("first page failed");
    benchmark::DoNotOptimize(page);
    state.PauseTiming();
    vantrell::remove_menu_session(fixture.registry(), session);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MenuFolderOpen)->Unit(benchmark::kMillisecond);

void BM_MenuCachedPage(benchmark::State& state) {
  MenuFolderFixture fixture;
  auto [session, folder] = fixture.open_session();
  (void)vantrell::load_menu_node_children(fixture.registry(), session, folder, false, std::nullopt);
  const std::optional<std::string> more = "more";
  std::size_t served = 50;
  for (auto _ : state) {
    if (served + 50 > 10'000) {
      // Back to the first page without reloading: reset the shared offset.
      state.PauseTiming();
      auto shared = fixture.registry().sessions.at(session);
      std::lock_guard guard(shared->lock);
      shared->snapshots.at(session).nodes.at(folder).page_offset = 50;
      served = 50;
      state.ResumeTiming();
    }
    auto page = vantrell::load_menu_node_children(fixture.registry(), session, folder, false, more);
    if (!page || page->find("items")->as_array()->size() != 50) state.SkipWithError("later page failed");
    served += 50;
    benchmark::DoNotOptimize(page);
  }
}
BENCHMARK(BM_MenuCachedPage)->Unit(benchmark::kMicrosecond);

}  // namespace
