#include "core/reopen/host/recent_files.h"

#include <algorithm>
#include <set>
#include <system_error>
#include <thread>

#include "core/base/text.h"
#include "platform/temp_file.h"

namespace vantrell {

namespace {

constexpr std::size_t kMostPaths = 50;
constexpr std::size_t kScanBudget = 120;
constexpr std::size_t kLongestName = 100;
constexpr std::chrono::seconds kStaleAfter{180};
constexpr std::chrono::milliseconds kDebounce{800};
constexpr std::uint64_t kUnixEpochFileTime = 116'444'736'000'000'000ull;

}  // namespace

std::string recent_folder_path(const std::optional<std::string>& appdata) {
  const std::string base = appdata && text::is_valid_utf8(*appdata) ? *appdata : std::string();
  if (base.empty()) return "Microsoft/Windows/Recent";
  return join_windows_path(base, "Microsoft/Windows/Recent");
}

std::optional<std::string> resolve_shortcut_target(platform::ShellLinks& links, std::string_view path) {
  const auto cut = path.find_last_of("\\/");
  const std::string_view name = cut == std::string_view::npos ? path : path.substr(cut + 1);
  if (name.empty() || name == "..") return std::nullopt;
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || !text::equals_ascii_ci(name.substr(dot + 1), "lnk")) {
    return std::nullopt;
  }
  auto target = links.shortcut_target(path);
  if (!target || target->empty()) return std::nullopt;
  return target;
}

std::vector<std::string> list_recent_files(platform::FileSystem& fs, platform::ShellLinks& links,
                                           std::string_view folder, std::size_t limit, std::size_t budget) {
  std::vector<std::string> kept;
  if (limit == 0) return kept;
  const auto folder_info = fs.info(folder, true);
  if (!folder_info || !folder_info->is_directory()) return kept;
  const auto listing = fs.list_directory(folder);
  if (!listing) return kept;
  struct Candidate {
    std::string path;
    std::uint64_t time;
  };
  std::vector<Candidate> files;
  for (const platform::DirectoryEntry& entry : *listing) {
    if (!text::is_valid_utf8(entry.name) || entry.name.size() >= kLongestName) continue;
    const std::string path = join_windows_path(folder, entry.name);
    const auto info = fs.info(path, true);
    if (info && info->is_directory()) continue;
    files.push_back({path, info ? info->last_write_time : kUnixEpochFileTime});
  }
  std::ranges::stable_sort(files, [](const Candidate& a, const Candidate& b) { return a.time > b.time; });
  std::set<std::string, std::less<>> seen;
  for (std::size_t i = 0; i < files.size() && i < budget && kept.size() < limit; ++i) {
    const auto target = resolve_shortcut_target(links, files[i].path);
    if (!target || text::trim(*target).empty() || !fs.info(*target, true)) continue;
    if (!seen.insert(text::ascii_lower(*target)).second) continue;
    kept.push_back(*target);
  }
  return kept;
}

RecentFilesSource::RecentFilesSource(std::shared_ptr<platform::FileSystem> fs,
                                     std::shared_ptr<platform::ShellLinks> links, Clock& clock, std::string folder)
    : shared_(std::make_shared<Shared>()) {
  shared_->fs = std::move(fs);
  shared_->links = std::move(links);
  shared_->clock = &clock;
  shared_->folder = std::move(folder);
}

void RecentFilesSource::start() {
  // The platform layer offers no change notifications for the folder yet:
  // the list follows it by age and by scheduled refreshes.
  refresh(shared_);
}

void RecentFilesSource::wait_for_recent_files(Nanos timeout) {
  std::unique_lock lock(shared_->mutex);
  if (shared_->cached) return;
  shared_->clock->wait_until(lock, shared_->stored, shared_->clock->deadline_after(timeout));
}

std::vector<std::string> RecentFilesSource::recent_files_snapshot() {
  std::vector<std::string> copy;
  bool stale = true;
  {
    std::lock_guard lock(shared_->mutex);
    if (shared_->cached) {
      copy = *shared_->cached;
      stale = shared_->clock->steady_now() - shared_->refreshed_at > kStaleAfter;
    }
  }
  if (stale) refresh(shared_);
  return copy;
}

void RecentFilesSource::refresh_recent_files() { refresh(shared_); }

void RecentFilesSource::refresh(const std::shared_ptr<Shared>& shared) {
  {
    std::lock_guard lock(shared->mutex);
    if (shared->refreshing) return;
    shared->refreshing = true;
  }
  try {
    std::thread([shared] {
      auto list = shared->links && shared->fs
                      ? list_recent_files(*shared->fs, *shared->links, shared->folder, kMostPaths, kScanBudget)
                      : std::vector<std::string>();
      std::lock_guard done(shared->mutex);
      shared->cached = std::move(list);
      shared->refreshed_at = shared->clock->steady_now();
      shared->refreshing = false;
      shared->stored.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    std::lock_guard lock(shared->mutex);
    shared->refreshing = false;  // never left set by a thread that did not start
  }
}

void RecentFilesSource::schedule_recent_files_refresh() {
  {
    std::lock_guard lock(shared_->mutex);
    if (shared_->refresh_pending) return;
    shared_->refresh_pending = true;
  }
  try {
    std::thread([shared = shared_] {
      shared->clock->sleep_for(kDebounce);
      {
        std::lock_guard done(shared->mutex);
        shared->refresh_pending = false;
      }
      refresh(shared);
    }).detach();
  } catch (const std::system_error&) {
    std::lock_guard lock(shared_->mutex);
    shared_->refresh_pending = false;
  }
}

}  // namespace vantrell
