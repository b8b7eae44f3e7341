// The folder browser's listing of a large folder: one attribute read, one
// enumeration and the sort, on a temporary simulated drive. Goal: a folder of
// 50,000 files under 250 ms.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "core/menus/browser_listing.h"
#include "platform/sim/temp_drive.h"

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

}  // namespace
