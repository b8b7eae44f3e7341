#include "core/search/launcher_search_cache.h"

#include <algorithm>
#include <limits>

namespace vantrell::search {

namespace {

std::uint64_t add_saturating(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

bool current(const LauncherCacheContents& cache, LauncherCacheStamp stamp) {
  return cache.valid && cache.stamp == stamp;
}

}  // namespace

std::uint64_t favorite_text_bytes(const FavorRecord& favorite) {
  std::uint64_t bytes = add_saturating(favorite.name.size(), favorite.body_text ? favorite.body_text->size() : 0);
  for (const auto& path : favorite.file_paths) bytes = add_saturating(bytes, path.size());
  return bytes;
}

std::uint64_t history_text_bytes(const ClipRecord& record) {
  std::uint64_t bytes = record.body_text ? record.body_text->size() : 0;
  bytes = add_saturating(bytes, record.html_data ? record.html_data->size() : 0);
  bytes = add_saturating(bytes, record.qq_rich_text ? record.qq_rich_text->size() : 0);
  for (const auto& path : record.file_paths) bytes = add_saturating(bytes, path.size());
  return bytes;
}

void validate_launcher_search_cache(LauncherCacheContents& cache, LauncherCacheStamp stamp,
                                    const std::vector<std::string>& root_order) {
  if (!current(cache, stamp)) {
    cache.valid = true;
    cache.stamp = stamp;
    cache.favorite_candidates.reset();
    cache.history_candidates.reset();
    cache.details.clear();
    cache.total_bytes = 0;
    cache.favorite_bytes = 0;
    cache.final_pages.clear();
  }
  if (cache.root_order == root_order) return;
  cache.root_order = root_order;
  cache.favorite_candidates.reset();
  cache.total_bytes = cache.total_bytes >= cache.favorite_bytes ? cache.total_bytes - cache.favorite_bytes : 0;
  cache.favorite_bytes = 0;
  cache.final_pages.clear();
}

SharedCandidate lookup_launcher_search_detail(const LauncherCacheContents& cache, LauncherCacheStamp stamp,
                                              std::string_view id) {
  if (!current(cache, stamp)) return nullptr;
  auto found = cache.details.find(id);
  return found == cache.details.end() ? nullptr : found->second;
}

SharedCandidateList favorite_candidates_for(const LauncherCacheContents& cache, LauncherCacheStamp stamp,
                                            const std::vector<std::string>& root_order) {
  if (!current(cache, stamp) || cache.root_order != root_order) return nullptr;
  return cache.favorite_candidates;
}

bool store_favorite_candidates(LauncherCacheContents& cache, LauncherCacheStamp stamp,
                               const std::vector<std::string>& root_order, SharedCandidateList list,
                               std::uint64_t bytes) {
  if (!current(cache, stamp) || cache.root_order != root_order || cache.favorite_candidates || !list) return false;
  if (list->size() > kMaxCachedFavorites || add_saturating(cache.total_bytes, bytes) > kMaxCachedBytes) return false;
  cache.favorite_candidates = std::move(list);
  cache.total_bytes += bytes;
  cache.favorite_bytes = bytes;
  return true;
}

SharedHistoryList history_candidates_for(const LauncherCacheContents& cache, LauncherCacheStamp stamp) {
  return current(cache, stamp) ? cache.history_candidates : nullptr;
}

void store_history_candidates(LauncherCacheContents& cache, LauncherCacheStamp stamp, SharedHistoryList list) {
  if (current(cache, stamp)) cache.history_candidates = std::move(list);
}

void add_history_detail(LauncherCacheContents& cache, LauncherCacheStamp stamp, const std::string& id,
                        SharedCandidate candidate, std::uint64_t bytes) {
  if (!current(cache, stamp) || bytes > kMaxCachedItemBytes || cache.details.size() > kMaxCachedDetails - 1 ||
      add_saturating(cache.total_bytes, bytes) > kMaxCachedBytes) {
    return;
  }
  auto [it, inserted] = cache.details.insert_or_assign(id, std::move(candidate));
  if (inserted) cache.total_bytes += bytes;
}

std::optional<FoundFinalPage> find_final_page(const LauncherCacheContents& cache, std::string_view query,
                                              LauncherSearchScope scope,
                                              const std::set<std::string, std::less<>>& excluded) {
  for (const FinalPageEntry& entry : cache.final_pages) {
    if (entry.query != query || entry.scope != scope || entry.excluded.size() != excluded.size()) continue;
    const bool same = std::all_of(entry.excluded.begin(), entry.excluded.end(),
                                  [&](const std::string& id) { return excluded.contains(id); });
    if (same) return FoundFinalPage{entry.collector, entry.statuses};
  }
  return std::nullopt;
}

void store_final_page(LauncherCacheContents& cache, LauncherCacheStamp stamp,
                      const std::vector<std::string>& root_order, FinalPageEntry entry) {
  if (!current(cache, stamp) || cache.root_order != root_order) return;
  std::erase_if(cache.final_pages, [&](const FinalPageEntry& held) {
    return held.query == entry.query && held.scope == entry.scope;
  });
  cache.final_pages.push_front(std::move(entry));
  while (cache.final_pages.size() > kMaxFinalPages) cache.final_pages.pop_back();
}

}  // namespace vantrell::search
