#include "core/reopen/host/explorer_paths.h"

#include <algorithm>

#include "core/base/text.h"
#include "platform/shell.h"

namespace vantrell {

namespace {

// 1970-01-01 as a Windows file time.
constexpr std::uint64_t kUnixEpochFileTime = 116'444'736'000'000'000ull;

std::string folded_name(std::string_view path) {
  const auto cut = path.find_last_of("\\/");
  return text::ascii_lower(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

}  // namespace

std::vector<std::string> logical_drive_roots(const platform::FileSystem& fs) {
  std::vector<std::string> roots;
  const std::uint32_t mask = fs.logical_drives();
  for (int bit = 0; bit < 26; ++bit) {
    if ((mask & (1u << bit)) != 0) roots.push_back(std::string(1, static_cast<char>('A' + bit)) + ":\\");
  }
  return roots;
}

std::vector<SortableFileEntry> sort_file_entries(std::vector<SortableFileEntry> entries, int mode) {
  if (mode == 0) return entries;
  if (mode >= 2 && mode <= 4) {
    auto time_of = [mode](const SortableFileEntry& e) {
      if (!e.times) return kUnixEpochFileTime;
      return mode == 2 ? e.times->creation : mode == 3 ? e.times->last_access : e.times->last_write;
    };
    std::ranges::stable_sort(entries, [&](const auto& a, const auto& b) { return time_of(a) > time_of(b); });
    return entries;
  }
  std::ranges::stable_sort(entries, [](const auto& a, const auto& b) { return folded_name(a.path) < folded_name(b.path); });
  return entries;
}

std::optional<std::string> explorer_select_argument(platform::FileSystem& fs, std::string_view path) {
  const std::string_view trimmed = text::trim(path);
  if (trimmed.empty()) return std::nullopt;
  const auto full = fs.full_path(trimmed);
  if (!full) return std::nullopt;
  const auto info = fs.info(*full, true);
  if (!info) return std::nullopt;
  if (info->is_directory()) return "\"" + *full + "\"";
  return "/select,\"" + *full + "\"";
}

std::expected<void, std::string> reveal_in_explorer(const platform::Desktop& desktop, bool headless,
                                                    std::string_view path) {
  if (headless || !desktop.fs || !desktop.shell) return {};
  const auto argument = explorer_select_argument(*desktop.fs, path);
  if (!argument) return {};
  platform::ShellExecuteRequest request;
  request.verb = "open";
  request.file = "explorer.exe";
  request.parameters = *argument;  // passed as it is, already quoted
  const platform::ShellExecuteResult started = desktop.shell->shell_execute(request);
  if (started.succeeded()) return {};
  const std::uint32_t code =
      started.last_error != 0 ? started.last_error : static_cast<std::uint32_t>(started.instance);
  return std::unexpected(platform::win32_error_text(code));
}

}  // namespace vantrell
