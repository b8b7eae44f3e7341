#include "core/search/launcher_records.h"

#include <algorithm>
#include <limits>

#include "core/base/text.h"

namespace vantrell {

using text::ascii_lower;
using text::trim;
using text::utf16_to_utf8;
using text::utf8_to_utf16;

LauncherSearchScope launcher_scope_from_text(std::string_view text) {
  const std::string word = ascii_lower(trim(text));
  if (word == "clip" || word == "history" || word == "clipboard") return LauncherSearchScope::History;
  if (word == "favor" || word == "favorite" || word == "favorites") return LauncherSearchScope::Favorites;
  if (word == "action" || word == "actions") return LauncherSearchScope::Actions;
  return LauncherSearchScope::All;
}

std::string_view launcher_scope_name(LauncherSearchScope scope) {
  switch (scope) {
    case LauncherSearchScope::Favorites:
      return "favorite";
    case LauncherSearchScope::History:
      return "clipboard";
    case LauncherSearchScope::Actions:
      return "action";
    case LauncherSearchScope::All:
      break;
  }
  return "all";
}

}  // namespace vantrell

namespace vantrell::search {

LauncherSourceStatus source_status(std::uint8_t source, std::optional<std::string> message) {
  const bool ok = !message.has_value();
  return {std::move(message), ok, source};
}

bool ranks_before(const LauncherCollectorEntry& a, const LauncherCollectorEntry& b) {
  if (a.score != b.score) return a.score > b.score;
  if (a.time_ms != b.time_ms) return a.time_ms > b.time_ms;
  return a.insertion < b.insertion;
}

void push_launcher_result(LauncherResultCollector& collector, LauncherResultRow row, std::int32_t score,
                          std::int64_t time_ms) {
  if (row.source == kSourceFavorites) {
    score = score > std::numeric_limits<std::int32_t>::max() - 80 ? std::numeric_limits<std::int32_t>::max()
                                                                  : score + 80;
  }
  if (collector.matched != std::numeric_limits<std::uint64_t>::max()) ++collector.matched;
  LauncherCollectorEntry entry{std::move(row), time_ms, collector.inserted, score};
  ++collector.inserted;
  // Below capacity the entries are kept in push order; once full they form
  // a heap whose front is the entry that ranks last, so that a push costs
  // a logarithm of the capacity.
  const auto worst_on_top = [](const LauncherCollectorEntry& a, const LauncherCollectorEntry& b) {
    return ranks_before(a, b);
  };
  if (collector.entries.size() < collector.capacity) {
    collector.entries.push_back(std::move(entry));
    if (collector.entries.size() == collector.capacity) {
      std::make_heap(collector.entries.begin(), collector.entries.end(), worst_on_top);
    }
    return;
  }
  if (collector.entries.empty() || !ranks_before(entry, collector.entries.front())) return;
  std::pop_heap(collector.entries.begin(), collector.entries.end(), worst_on_top);
  collector.entries.back() = std::move(entry);
  std::push_heap(collector.entries.begin(), collector.entries.end(), worst_on_top);
}

LauncherSearchPage merge_launcher_page(const LauncherResultCollector& main, const LauncherResultCollector* actions,
                                       std::vector<LauncherSourceStatus> statuses) {
  std::vector<const LauncherCollectorEntry*> pool;
  std::vector<LauncherCollectorEntry> shifted;
  pool.reserve(main.entries.size() + (actions ? actions->entries.size() : 0));
  for (const auto& entry : main.entries) pool.push_back(&entry);
  if (actions) {
    shifted.reserve(actions->entries.size());
    for (const auto& entry : actions->entries) {
      LauncherCollectorEntry copy = entry;
      copy.insertion += main.inserted;
      shifted.push_back(std::move(copy));
    }
    for (const auto& entry : shifted) pool.push_back(&entry);
  }
  const auto order = [](const LauncherCollectorEntry* a, const LauncherCollectorEntry* b) { return ranks_before(*a, *b); };
  const std::uint64_t wanted = main.skip + main.take;
  const std::size_t keep = static_cast<std::size_t>(std::min<std::uint64_t>(wanted, pool.size()));
  std::partial_sort(pool.begin(), pool.begin() + static_cast<std::ptrdiff_t>(keep), pool.end(), order);

  LauncherSearchPage page;
  for (std::size_t i = static_cast<std::size_t>(std::min<std::uint64_t>(main.skip, keep)); i < keep; ++i) {
    page.rows.push_back(pool[i]->row);
  }
  page.statuses = std::move(statuses);
  const std::uint64_t action_matched = actions ? actions->matched : 0;
  page.total = main.matched > std::numeric_limits<std::uint64_t>::max() - action_matched
                   ? std::numeric_limits<std::uint64_t>::max()
                   : main.matched + action_matched;
  page.skip = main.skip;
  page.take = main.take;
  page.has_more = wanted < page.total;
  return page;
}

}  // namespace vantrell::search
