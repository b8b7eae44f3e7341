#include "core/requests/history_page.h"

#include <date/tz.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/base/text.h"
#include "core/capture/item_rich_edit_reader.h"
#include "core/clipboard_formats/clip_filter_match.h"
#include "core/host/request_params.h"
#include "core/list_items/clip_item_dto.h"
#include "core/records/clip_list_item.h"
#include "core/records/clip_list_request.h"
#include "core/requests/list_sessions.h"
#include "core/search/clip_fuzzy.h"
#include "core/search/history_search_request.h"
#include "core/search/record_ranking.h"
#include "core/store/history_queries.h"
#include "core/store/store_connection.h"

namespace vantrell {
namespace {

constexpr std::int32_t kDefaultTake = 100;
constexpr std::int32_t kMaxTake = 500;

struct Paging {
  std::size_t skip = 0;
  std::size_t take = kDefaultTake;
};

Paging effective_paging(const ClipListRequest& request) {
  Paging paging;
  paging.skip = static_cast<std::size_t>(std::max(request.skip, 0));
  paging.take = static_cast<std::size_t>(request.take <= 0 ? kDefaultTake : std::min(request.take, kMaxTake));
  return paging;
}

// The decoded id even when blank, else "webSessionId", else "sessionId".
Result<std::string> session_id(const ClipListRequest& request, const json::Value& params) {
  std::optional<std::string> id = request.web_session_id;
  if (!id) {
    if (auto given = require_string_param(params, "webSessionId")) {
      id = std::move(*given);
    } else if (auto alias = require_string_param(params, "sessionId")) {
      id = std::move(*alias);
    }
  }
  if (!id || text::trim(*id).empty()) return fail(Error::other("webSessionId is required."));
  return std::string(text::trim(*id));
}

std::string type_key(const ClipListRequest& request) {
  const std::optional<std::string> key = effective_filter_type(request.type, request.filter_item);
  if (!key || text::trim(*key).empty()) return "all";
  return std::string(text::trim(*key));
}

// The category test on a record: its body text, then (for link types) its
// title.
std::function<bool(const ClipRecord&)> record_category(const std::string& key) {
  const bool links = filter_type_selects_links(key);
  return [key, links](const ClipRecord& record) {
    auto text_of = [](const std::optional<std::string>& text) {
      return text ? std::optional<std::string_view>(*text) : std::nullopt;
    };
    const int kind = static_cast<int>(record.kind);
    if (record_matches_filter_type(kind, record.is_top, text_of(record.body_text), key)) return true;
    return links && record_matches_filter_type(kind, record.is_top, text_of(record.title), key);
  };
}

HistoryIndexFilter row_category(const std::string& key) {
  HistoryIndexFilter filter;
  if (key == "all") return filter;  // every row: no test per row
  filter.needs_text = filter_type_selects_links(key);
  filter.passes = [key](ClipKind kind, bool pinned, std::optional<std::string_view> text) {
    return record_matches_filter_type(static_cast<int>(kind), pinned, text, key);
  };
  return filter;
}

// The local calendar day of an instant, by the zone's offset at it.
std::optional<std::int64_t> local_day(const UtcDateTime& instant) {
  try {
    const date::time_zone* zone = date::current_zone();
    const date::sys_seconds sys{std::chrono::seconds(instant.unix_seconds)};
    const auto local = zone->to_local(sys);
    return date::floor<date::days>(local).time_since_epoch().count();
  } catch (...) {
    // No zone information, or an instant the zone cannot place: UTC.
    return floor_div(instant.unix_seconds, kSecondsPerDay);
  }
}

// The creation-time test; empty when it keeps every record.
std::function<bool(const UtcDateTime&)> create_time_test(const ClipListRequest& request, UtcDateTime now) {
  if (!request.create_time_filter) return {};
  auto value_of = [](const std::optional<json::Value>& v) { return v ? &*v : nullptr; };
  switch (*request.create_time_filter) {
    case 1:
    case 2:
    case 7:
    case 30: {
      const std::int64_t window = static_cast<std::int64_t>(*request.create_time_filter) * kSecondsPerDay;
      const UtcDateTime threshold{now.unix_seconds - window, now.nanos};
      return [threshold](const UtcDateTime& created) { return created >= threshold; };
    }
    case -1: {
      const auto start = parse_time_filter_value(value_of(request.create_time_filter_start));
      const auto end = parse_time_filter_value(value_of(request.create_time_filter_end));
      if (!start && !end) return {};
      return [start, end](const UtcDateTime& created) {
        if (start && created < *start) return false;
        return !(end && created > *end);
      };
    }
    case -2: {
      const auto date = parse_time_filter_value(value_of(request.create_time_filter_date));
      if (!date) return {};
      const auto day = local_day(*date);
      return [day](const UtcDateTime& created) { return local_day(created) == day; };
    }
    default: return {};
  }
}

// Everything one request decided before the way was chosen.
struct PagePlan {
  ClipListRequest request;
  Paging paging;
  std::string type_key;
  std::string query;
  std::set<std::string> hidden_ids;
  std::int32_t pin_filter = 0;
  UtcDateTime now;
  std::string foreground;
  search::SortMode sort;
};

struct PageRecords {
  std::vector<ClipRecord> records;
  std::size_t total = 0;
};

// The records of the ids in id order; ids without a record are skipped.
Result<std::vector<ClipRecord>> load_in_order(HistoryStore& store, const std::vector<std::string>& ids) {
  if (ids.empty()) return std::vector<ClipRecord>{};
  auto found = load_clip_records_by_ids(store, ids);
  if (!found) return fail(found.error());
  return search::take_records_by_ids(*found, ids);
}

bool row_passes(const HistoryIndexEntry& row, const PagePlan& plan) {
  if (plan.hidden_ids.contains(row.id)) return false;
  if (plan.pin_filter == 1 && !row.pinned) return false;
  if (plan.pin_filter == 2 && row.pinned) return false;
  if (plan.request.process_filter &&
      !search::process_matches_filter(row.source_process, plan.request.process_filter->include_exe_names,
                                      plan.foreground)) {
    return false;
  }
  if (plan.request.usage_filter == 1 && row.usage_count <= 0) return false;
  if (plan.request.usage_filter == 2 && row.usage_count > 0) return false;
  return true;
}

std::int64_t row_sort_ms(const HistoryIndexEntry& row, const search::SortMode& sort) {
  if (sort.recent_use() && row.last_access_ms) return std::max(*row.last_access_ms, row.create_time_ms);
  return row.create_time_ms;
}

// Browsing: light rows in list order, the page widened to whole tie groups
// (same pin state and sort time), only those records loaded, ordered in
// full and cut. The rows carry no sub-index, so inside a tie group only the
// full records know the order; whole groups keep every page consistent.
Result<PageRecords> store_listing(const SharedHistoryStore& shared_store, const PagePlan& plan) {
  auto store = shared_store.lock();
  auto listed = query_history_index(*store, row_category(plan.type_key));
  if (!listed) return fail(listed.error());
  std::vector<HistoryIndexEntry> rows = std::move(*listed);
  std::erase_if(rows, [&](const HistoryIndexEntry& row) { return !row_passes(row, plan); });
  PageRecords page;
  page.total = rows.size();
  if (plan.sort.recent_use() && rows.size() >= 2) {
    std::ranges::stable_sort(rows, [&](const HistoryIndexEntry& a, const HistoryIndexEntry& b) {
      if (a.pinned != b.pinned) return a.pinned;
      return row_sort_ms(a, plan.sort) > row_sort_ms(b, plan.sort);
    });
  }
  const std::size_t skip = plan.paging.skip;
  const std::size_t end = std::min(rows.size(), skip + plan.paging.take);
  if (skip >= end) return page;
  auto same_group = [&](std::size_t a, std::size_t b) {
    return rows[a].pinned == rows[b].pinned && row_sort_ms(rows[a], plan.sort) == row_sort_ms(rows[b], plan.sort);
  };
  std::size_t first = skip;
  while (first > 0 && same_group(first - 1, skip)) --first;
  std::size_t last = end;  // one past the window
  while (last < rows.size() && same_group(last, end - 1)) ++last;
  std::vector<std::string> ids;
  ids.reserve(last - first);
  for (std::size_t i = first; i < last; ++i) ids.push_back(rows[i].id);
  auto records = load_in_order(*store, ids);
  if (!records) return fail(records.error());
  std::ranges::stable_sort(*records, [](const ClipRecord& a, const ClipRecord& b) {
    if (a.is_top != b.is_top) return a.is_top;
    if (a.create_time != b.create_time) return a.create_time > b.create_time;
    return a.sub_index < b.sub_index;
  });
  search::rank_records(*records, plan.sort, "");
  // A row whose record could not be read shortens the window; the page keeps
  // its place by position inside what was loaded.
  const std::size_t offset = std::min(skip - first, records->size());
  const std::size_t count = std::min(end - skip, records->size() - offset);
  page.records.assign(std::make_move_iterator(records->begin() + static_cast<std::ptrdiff_t>(offset)),
                      std::make_move_iterator(records->begin() + static_cast<std::ptrdiff_t>(offset + count)));
  return page;
}

search::HistorySearchRequest scan_request(const PagePlan& plan) {
  search::HistorySearchRequest request;
  request.query = plan.query;
  request.category = record_category(plan.type_key);
  request.hidden_ids.insert(plan.hidden_ids.begin(), plan.hidden_ids.end());
  request.pin_filter = plan.pin_filter;
  if (plan.request.process_filter) request.process_names = plan.request.process_filter->include_exe_names;
  request.foreground_process = plan.foreground;
  request.usage_filter = plan.request.usage_filter;
  request.create_time_passes = create_time_test(plan.request, plan.now);
  request.sort = plan.sort;
  request.skip = plan.paging.skip;
  request.take = plan.paging.take;
  return request;
}

Result<StoreStamps> read_stamps(HistoryStore& store) {
  auto stamps = read_store_data_version(store);
  if (!stamps) return fail(stamps.error());
  return StoreStamps{stamps->first, stamps->second};
}

// The scans: the index brought up to the store under the store lock, then
// searched with only its own lock held. The relevance scan serves the next
// pages of one search from the list cache while the store is unchanged.
Result<PageRecords> scan(const SharedHistoryStore& shared_store, HistoryListState& state, const PagePlan& plan,
                         bool relevance) {
  std::string signature;
  if (relevance) {
    signature = list_signature({plan.query, plan.type_key, plan.pin_filter, plan.request.process_filter,
                                plan.request.usage_filter, plan.request.sort_type, plan.hidden_ids, plan.foreground});
  }
  std::optional<SharedHistoryStore::Guard> store;
  store.emplace(shared_store.lock());
  if (relevance) {
    auto stamps = read_stamps(**store);
    if (!stamps) return fail(stamps.error());
    if (auto hit = state.cache.lookup(signature, *stamps, plan.paging.skip, plan.paging.take)) {
      auto records = load_in_order(**store, hit->ids);
      if (!records) return fail(records.error());
      return PageRecords{std::move(*records), hit->total};
    }
  }
  std::unique_lock index_lock(state.index_mutex);
  if (auto refreshed = state.index.refresh(**store); !refreshed) return fail(refreshed.error());
  auto stamps = read_stamps(**store);
  if (!stamps) return fail(stamps.error());
  store.reset();
  search::HistorySearchResult result = state.index.search(scan_request(plan));
  index_lock.unlock();
  const std::size_t total = result.total();
  if (relevance) state.cache.replace(std::move(signature), std::move(result.ranked_ids), *stamps);
  auto page_store = shared_store.lock();
  auto records = load_in_order(*page_store, result.page_ids);
  if (!records) return fail(records.error());
  return PageRecords{std::move(*records), total};
}

json::Value page_reply(const PageRecords& page, const PagePlan& plan, const ItemServices& services) {
  const bool hits_form = plan.request.projection && text::ascii_lower(*plan.request.projection) == "idsmatch";
  const std::optional<std::string_view> query =
      plan.query.empty() ? std::nullopt : std::optional<std::string_view>(plan.query);
  json::Array items;
  json::Array hits;
  for (const ClipRecord& record : page.records) {
    if (!hits_form) {
      items.push_back(clip_list_item_to_value(to_clipboard_item_dto(record, query, services)));
      continue;
    }
    json::Object hit;
    hit.push_back("id", json::Value(record.id));
    if (query) {
      const ClipboardItemDto item = to_clipboard_item_dto(record, query, services);
      hit.push_back("highlightedText", item.highlighted_text ? json::Value(*item.highlighted_text) : json::Value());
      hit.push_back("highlightHitRanges", highlight_ranges_to_value(item.highlight_hit_ranges));
    }
    hits.push_back(json::Value(std::move(hit)));
  }
  const std::size_t next_skip = plan.paging.skip + page.records.size();
  json::Object reply;
  reply.push_back("items", json::Value(std::move(items)));
  reply.push_back("hits", json::Value(std::move(hits)));
  reply.push_back("total", json::Value(static_cast<std::int64_t>(page.total)));
  reply.push_back("skip", json::Value(static_cast<std::int64_t>(plan.paging.skip)));
  reply.push_back("take", json::Value(static_cast<std::int64_t>(plan.paging.take)));
  reply.push_back("hasMore", json::Value(next_skip < page.total));
  reply.push_back("nextSkip", json::Value(static_cast<std::int64_t>(next_skip)));
  return json::Value(std::move(reply));
}

HistoryListState& list_state(HostState& state) {
  if (auto* part = state.parts.find<HistoryListState>()) return *part;
  return state.parts.put(std::make_shared<HistoryListState>());
}

}  // namespace

Result<json::Value> search_clip_items(const Host& host, const json::Value& params,
                                      const HistoryPageServices& services) {
  if (params.is_null()) return fail(Error::other("Request body is required."));
  PagePlan plan;
  if (auto decoded = clip_list_request_from_value(params)) {
    plan.request = std::move(*decoded);
  } else {
    // Parameters that do not decode run as the defaults.
    plan.request = ClipListRequest{};
    plan.request.type.reset();
    plan.request.take = 0;
  }
  if (auto id = session_id(plan.request, params); !id) return fail(id.error());
  plan.paging = effective_paging(plan.request);
  plan.type_key = type_key(plan.request);
  plan.query = search::prepare_fuzzy_query(plan.request.query.value_or(""));

  HistoryListState* list = nullptr;
  SharedHistoryStore store = [&] {
    auto state = lock_host_state(*host.shared);
    if (state->pending_clear) plan.hidden_ids.insert(state->pending_clear->ids.begin(), state->pending_clear->ids.end());
    list = &list_state(*state);  // lives as long as the host state
    return state->store;
  }();

  plan.pin_filter = plan.request.filter_item ? plan.request.filter_item->star_type : 0;
  plan.now = host.shared->clock.now_utc();
  const platform::Desktop& desktop = *host.shared->desktop;
  if (desktop.windows && desktop.processes) {
    const ForegroundHistorySource history =
        services.foreground_history ? services.foreground_history : [] { return ForegroundHistory{}; };
    plan.foreground = foreground_process_name(*desktop.windows, *desktop.processes, history);
  }
  plan.sort = search::SortMode{plan.request.sort_type ? 1 : 0, plan.request.sort_type.value_or(0)};

  const bool time_filtered = plan.request.create_time_filter && *plan.request.create_time_filter != 0;
  Result<PageRecords> page = time_filtered        ? scan(store, *list, plan, false)
                             : !plan.query.empty() ? scan(store, *list, plan, true)
                                                   : store_listing(store, plan);
  if (!page) return fail(page.error());

  ItemServices item_services = services.item_services;
  complete_item_services(item_services, *desktop.fs);
  return page_reply(*page, plan, item_services);
}

void register_history_pages(HostRegistrations& registrations, std::shared_ptr<const HistoryPageServices> services) {
  register_list_sessions(registrations);
  registrations.state_parts.push_back(host_state_part<HistoryListState>());
  registrations.services.request_handlers["clip.items.search"] = [services](const Host& host,
                                                                           const json::Value& params) {
    return search_clip_items(host, params, *services);
  };
}

}  // namespace vantrell
