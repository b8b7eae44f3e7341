#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/clock.h"
#include "core/menus/icon_extract.h"

namespace vantrell::platform {
class FileSystem;
}

// Rendered icons kept by key: at most 512 entries and 4 MiB of PNG bytes,
// each for 300 seconds, the least recently used going first. The caller
// holds the cache's lock around every operation.
namespace vantrell {

inline constexpr std::size_t kIconCacheMaxEntries = 512;
inline constexpr std::uint64_t kIconCacheMaxBytes = 4'194'304;
inline constexpr std::chrono::seconds kIconCacheLifetime{300};

struct IconCacheEntry {
  PngBytes bytes;
  SteadyTime stored{};
  std::uint64_t use_stamp = 0;
};

struct IconCache {
  std::map<std::string, IconCacheEntry, std::less<>> entries;
  std::uint64_t total_bytes = 0;
  std::uint64_t use_counter = 0;
};

// All folders share "$dir|true"; a file type given as ".TXT" is ".txt|true";
// anything else is the path in ASCII lower case.
std::string icon_cache_key(platform::FileSystem& fs, std::string_view path);

// A fresh entry's bytes (its use stamp renewed); an expired one is removed.
std::optional<PngBytes> icon_cache_get(IconCache& cache, std::string_view key, SteadyTime now);
void icon_cache_put(IconCache& cache, std::string_view key, PngBytes bytes, SteadyTime now);
void icon_cache_remove(IconCache& cache, std::string_view key);

}  // namespace vantrell
