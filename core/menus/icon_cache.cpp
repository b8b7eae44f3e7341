#include "core/menus/icon_cache.h"

#include <algorithm>

#include "core/base/text.h"
#include "platform/fs.h"

namespace vantrell {

namespace {

bool expired(const IconCacheEntry& entry, SteadyTime now) {
  // An entry stored "after now" counts as age 0.
  return now > entry.stored && now - entry.stored >= kIconCacheLifetime;
}

}  // namespace

std::string icon_cache_key(platform::FileSystem& fs, std::string_view path) {
  if (path.empty()) return {};
  if (path == "." || path == "..") return "$dir|true";
  if (path.size() > 1 && path.starts_with('.') && path.find_first_of("/\\:") == std::string_view::npos) {
    return text::ascii_lower(path) + "|true";
  }
  const auto info = fs.info(path, true);
  if (info && info->is_directory()) return "$dir|true";
  return text::ascii_lower(path);
}

std::optional<PngBytes> icon_cache_get(IconCache& cache, std::string_view key, SteadyTime now) {
  auto it = cache.entries.find(key);
  if (it == cache.entries.end()) return std::nullopt;
  if (expired(it->second, now)) {
    icon_cache_remove(cache, key);
    return std::nullopt;
  }
  it->second.use_stamp = ++cache.use_counter;
  return it->second.bytes;
}

void icon_cache_remove(IconCache& cache, std::string_view key) {
  auto it = cache.entries.find(key);
  if (it == cache.entries.end()) return;
  cache.total_bytes -= it->second.bytes.size();
  cache.entries.erase(it);
}

void icon_cache_put(IconCache& cache, std::string_view key, PngBytes bytes, SteadyTime now) {
  icon_cache_remove(cache, key);
  for (auto it = cache.entries.begin(); it != cache.entries.end();) {
    if (expired(it->second, now)) {
      cache.total_bytes -= it->second.bytes.size();
      it = cache.entries.erase(it);
    } else {
      ++it;
    }
  }
  if (bytes.size() > kIconCacheMaxBytes) return;
  while (!cache.entries.empty() &&
         (cache.entries.size() >= kIconCacheMaxEntries || cache.total_bytes + bytes.size() > kIconCacheMaxBytes)) {
    auto oldest = std::min_element(cache.entries.begin(), cache.entries.end(), [](const auto& a, const auto& b) {
      return a.second.use_stamp < b.second.use_stamp;
    });
    cache.total_bytes -= oldest->second.bytes.size();
    cache.entries.erase(oldest);
  }
  cache.total_bytes += bytes.size();
  cache.entries.insert_or_assign(std::string(key), IconCacheEntry{std::move(bytes), now, ++cache.use_counter});
}

}  // namespace vantrell
