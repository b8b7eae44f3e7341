#include "core/host/log_excerpt.h"

#include <algorithm>
#include <optional>
#include <span>

#include <date/date.h>
#include <fmt/format.h>

#include "core/base/local_time.h"
#include "core/base/text.h"

namespace vantrell {
namespace {

// "2026-05-01 10:30:00 +08:00" in the machine's time zone (UTC when it is
// unknown).
std::string local_export_time(UtcDateTime now) {
  const auto instant = date::sys_seconds{std::chrono::seconds{now.unix_seconds}};
  const std::chrono::seconds offset = local_utc_offset_at(now);
  const auto local = date::local_seconds{instant.time_since_epoch() + offset};
  const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(offset).count();
  const char sign = minutes < 0 ? '-' : '+';
  const auto magnitude = minutes < 0 ? -minutes : minutes;
  return date::format("%Y-%m-%d %H:%M:%S", local) + fmt::format(" {}{:02}:{:02}", sign, magnitude / 60, magnitude % 60);
}

bool is_log_name(std::string_view name) {
  return name.size() > 4 && text::ascii_lower(name.substr(name.size() - 4)) == ".log";
}

}  // namespace

std::expected<LogExcerpt, std::string> read_latest_log_excerpt(platform::FileSystem& fs, const Clock& clock,
                                                               std::string_view folder) {
  auto entries = fs.list_directory(folder);
  if (!entries) return std::unexpected("Log folder not found: " + std::string(folder));
  std::optional<std::string> newest;
  std::uint64_t newest_time = 0;
  for (const platform::DirectoryEntry& entry : *entries) {
    if (!is_log_name(entry.name)) continue;
    const std::string path = std::string(folder) + "\\" + entry.name;
    auto info = fs.info(path, true);
    if (!info || info->is_directory()) continue;
    if (!newest || info->last_write_time > newest_time) {
      newest = path;
      newest_time = info->last_write_time;
    }
  }
  if (!newest) return std::unexpected("No log file found in " + std::string(folder));

  auto file = fs.open({.path = *newest,
                       .access = platform::kGenericRead,
                       .share = platform::kFileShareRead | platform::kFileShareWrite | platform::kFileShareDelete});
  if (!file) return std::unexpected("Cannot read log file " + *newest + ": " + file.error().text());
  auto info = (*file)->info();
  if (!info) return std::unexpected("Cannot read log file " + *newest + ": " + info.error().text());
  const std::uint64_t size = info->size;
  const bool truncated = size > kLogExcerptMaxBytes;
  if (truncated) {
    if (auto moved = (*file)->seek(-static_cast<std::int64_t>(kLogExcerptMaxBytes), platform::SeekOrigin::End);
        !moved) {
      return std::unexpected("Cannot read log file " + *newest + ": " + moved.error().text());
    }
  }
  auto body = (*file)->read_to_end();
  if (!body) return std::unexpected("Cannot read log file " + *newest + ": " + body.error().text());
  std::string content = std::move(*body);
  if (!truncated && content.starts_with("\xEF\xBB\xBF")) content.erase(0, 3);

  LogExcerpt excerpt;
  excerpt.path = *newest;
  excerpt.truncated = truncated;
  excerpt.text = "// Log file: " + *newest + "\r\n// Exported: " + local_export_time(clock.now_utc()) + "\r\n\r\n";
  if (truncated) excerpt.text += fmt::format("// [Truncated: last ~512KB of {}KB]\r\n\r\n", size / 1024);
  excerpt.text += text::sanitize_utf8(content);
  return excerpt;
}

}  // namespace vantrell
