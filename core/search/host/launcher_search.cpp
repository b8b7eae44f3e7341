#include "core/search/host/launcher_search.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <thread>
#include <unordered_map>

#include "core/base/log.h"
#include "core/host/host.h"
#include "core/search/clip_fuzzy.h"
#include "core/search/favorite_folder_paths.h"
#include "core/search/host/action_search.h"
#include "core/search/host/launcher_host_part.h"
#include "core/search/launcher_result_rows.h"
#include "core/store/favorites_store.h"
#include "core/store/history_queries.h"
#include "core/store/store_connection.h"

namespace vantrell::search {

namespace {

constexpr std::string_view kLogTarget = "vantrell_core::host::native_tarnix::search";
constexpr Nanos kStoreWait = std::chrono::milliseconds(5);
constexpr Nanos kStoreRetry = std::chrono::milliseconds(1);
constexpr Nanos kPublishInterval = std::chrono::milliseconds(16);
constexpr Nanos kActionPoll = std::chrono::milliseconds(5);
constexpr std::size_t kFirstBatch = 32;
constexpr std::size_t kLaterBatch = 128;
constexpr std::size_t kProgressEvery = 32;

std::atomic<std::uint64_t> g_store_reads{0};

struct Cancelled {};

class Run {
 public:
  Run(const LauncherSearchRequest& request, LauncherResultCollector main)
      : request_(request), clock_(*request.clock), main_(std::move(main)),
        last_publication_(request.start - std::chrono::seconds(1)) {
    actions_.collector.query = request.query;
  }

  LauncherRunResult run();

 private:
  bool cancelled() const { return request_.cancel.cancelled(); }
  void check() const {
    if (cancelled()) throw Cancelled{};
  }

  void publish(bool force);
  std::optional<SharedHistoryStore::Guard> lock_store(bool publish_while_waiting);
  std::expected<LauncherCacheStamp, std::string> read_stamp();

  // The start check: whether a reused result set was taken.
  std::expected<bool, std::string> start_check();
  void favorites_pass();
  void history_pass();
  std::expected<void, std::string> end_check();
  LauncherSearchPage final_stage();

  void push_candidate(const LauncherCandidate& candidate, std::uint32_t score) {
    push_launcher_result(main_, candidate.row, static_cast<std::int32_t>(score), candidate.time_ms);
  }
  std::uint32_t score_of(const LauncherCandidate& candidate) const {
    if (request_.matcher.empty()) return 0;
    if (candidate.favorite) return favorite_score(request_.matcher, *candidate.favorite);
    return history_score(request_.matcher, *candidate.history);
  }
  bool matches(const LauncherCandidate& candidate) const {
    if (candidate.favorite) return match_favorite_index(request_.matcher, *candidate.favorite);
    return match_history_index(request_.matcher, *candidate.history);
  }

  const LauncherSearchRequest& request_;
  Clock& clock_;
  LauncherResultCollector main_;
  ActionSource actions_;
  std::vector<LauncherSourceStatus> statuses_;
  SteadyTime last_publication_;
  LauncherCacheStamp stamp_;
  std::size_t favorites_pushed_ = 0;
};

void Run::publish(bool force) {
  const bool arrived = poll_action_source(actions_, request_.query);
  if (cancelled() || !request_.sink || (main_.matched == 0 && actions_.collector.matched == 0)) return;
  const SteadyTime now = clock_.steady_now();
  if (!force && !arrived && now - last_publication_ < kPublishInterval) return;
  LauncherSearchSnapshot snapshot;
  snapshot.page = merge_launcher_page(main_, &actions_.collector, action_source_statuses(actions_, statuses_));
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - request_.start).count();
  snapshot.elapsed_ms = elapsed < 0 ? 0 : static_cast<std::uint64_t>(elapsed);
  request_.sink(snapshot);
  last_publication_ = now;
}

std::optional<SharedHistoryStore::Guard> Run::lock_store(bool publish_while_waiting) {
  while (true) {
    const SteadyTime until = clock_.steady_now() + kStoreWait;
    while (true) {
      if (auto guard = request_.inputs.store.try_lock()) return guard;
      if (clock_.steady_now() >= until) break;
      clock_.sleep_for(kStoreRetry);
    }
    if (cancelled()) return std::nullopt;
    if (publish_while_waiting) publish(false);
  }
}

std::expected<LauncherCacheStamp, std::string> Run::read_stamp() {
  auto store = lock_store(true);
  if (!store) throw Cancelled{};
  auto version = read_store_data_version(**store);
  if (!version) return std::unexpected(version.error().to_string());
  return LauncherCacheStamp{static_cast<std::uint64_t>(version->first), static_cast<std::uint64_t>(version->second)};
}

std::expected<bool, std::string> Run::start_check() {
  auto store = lock_store(true);
  if (!store) throw Cancelled{};
  auto version = read_store_data_version(**store);
  if (!version) return std::unexpected(version.error().to_string());
  stamp_ = {static_cast<std::uint64_t>(version->first), static_cast<std::uint64_t>(version->second)};
  std::optional<FoundFinalPage> found;
  {
    LauncherSearchCache& cache = *request_.inputs.cache;
    std::lock_guard lock(cache.mutex);
    validate_launcher_search_cache(cache.contents, stamp_, request_.inputs.root_order);
    found = find_final_page(cache.contents, request_.query, request_.scope, request_.inputs.excluded);
  }
  store.reset();
  if (!found) return false;
  main_.entries = found->collector->entries;
  main_.matched = found->collector->matched;
  main_.inserted = found->collector->inserted;
  statuses_ = std::move(found->statuses);
  publish(true);
  return true;
}

void Run::favorites_pass() {
  const bool all_empty = request_.scope == LauncherSearchScope::All && request_.query.empty();
  LauncherSearchCache& cache = *request_.inputs.cache;
  const auto consider = [&](const LauncherCandidate& candidate) {
    if (!matches(candidate)) return;
    if (all_empty && (favorites_pushed_ >= 4 || candidate.row.is_folder)) return;
    push_candidate(candidate, score_of(candidate));
    ++favorites_pushed_;
  };

  SharedCandidateList cached;
  {
    std::lock_guard lock(cache.mutex);
    cached = favorite_candidates_for(cache.contents, stamp_, request_.inputs.root_order);
  }
  if (cached) {
    std::size_t n = 0;
    for (const SharedCandidate& candidate : *cached) {
      check();
      consider(*candidate);
      if (++n % kProgressEvery == 0) publish(false);
    }
  } else {
    Result<std::vector<FavorRecord>> rows = std::unexpected(Error::core_storage(""));
    {
      auto store = lock_store(false);
      if (!store) throw Cancelled{};
      g_store_reads.fetch_add(1);
      rows = list_favor_items(**store);
    }
    check();
    if (!rows) {
      log::target(kLogTarget).warn("Tarnix favorite query failed error={}", rows.error().to_string());
      statuses_.push_back(source_status(kSourceFavorites, "收藏暂不可用"));
      publish(true);
      return;
    }
    std::stable_sort(rows->begin(), rows->end(), [](const FavorRecord& a, const FavorRecord& b) {
      const UtcDateTime ta = favorite_time(a);
      const UtcDateTime tb = favorite_time(b);
      if (ta != tb) return ta > tb;
      if (a.sub_index != b.sub_index) return a.sub_index < b.sub_index;
      return a.id < b.id;
    });
    const auto paths = build_favorite_folder_paths(*rows, request_.inputs.root_order);
    auto list = std::make_shared<std::vector<SharedCandidate>>();
    bool collecting = true;
    std::uint64_t bytes = 0;
    for (std::size_t i = 0; i < rows->size(); ++i) {
      check();
      const FavorRecord& favorite = (*rows)[i];
      if (collecting) {
        const std::uint64_t own = favorite_text_bytes(favorite);
        bytes = bytes > std::numeric_limits<std::uint64_t>::max() - own ? std::numeric_limits<std::uint64_t>::max()
                                                                        : bytes + own;
        if (i >= kMaxCachedFavorites || bytes > kMaxCachedBytes || own > kMaxCachedItemBytes) {
          collecting = false;
          list.reset();
        }
      }
      auto candidate = std::make_shared<LauncherCandidate>();
      auto path = paths.find(favorite.id);
      std::string context = path == paths.end() || path->second.empty() ? "收藏" : path->second;
      candidate->row = build_favorite_result_row(favorite, std::move(context));
      candidate->favorite = index_favorite(favorite);
      candidate->time_ms = favorite_time(favorite).unix_ms();
      consider(*candidate);
      if ((i + 1) % kProgressEvery == 0) publish(false);
      if (collecting) list->push_back(std::move(candidate));
    }
    if (collecting) {
      std::lock_guard lock(cache.mutex);
      store_favorite_candidates(cache.contents, stamp_, request_.inputs.root_order, std::move(list), bytes);
    }
  }
  statuses_.push_back(source_status(kSourceFavorites, std::nullopt));
  publish(true);
}

void Run::history_pass() {
  LauncherSearchCache& cache = *request_.inputs.cache;
  const auto fail = [&](const Error& error) {
    log::target(kLogTarget).warn("Tarnix history query failed error={}", error.to_string());
    statuses_.push_back(source_status(kSourceHistory, "历史暂不可用"));
    publish(true);
  };

  SharedHistoryList list;
  {
    std::lock_guard lock(cache.mutex);
    list = history_candidates_for(cache.contents, stamp_);
  }
  if (!list) {
    Result<std::vector<HistoryIndexEntry>> entries = std::unexpected(Error::core_storage(""));
    {
      auto store = lock_store(true);
      if (!store) throw Cancelled{};
      check();
      g_store_reads.fetch_add(1);
      entries = query_history_index(**store, {});
    }
    if (!entries) return fail(entries.error());
    std::stable_sort(entries->begin(), entries->end(), [](const HistoryIndexEntry& a, const HistoryIndexEntry& b) {
      return a.create_time_ms > b.create_time_ms;
    });
    auto shared = std::make_shared<const std::vector<HistoryIndexEntry>>(std::move(*entries));
    {
      std::lock_guard lock(cache.mutex);
      store_history_candidates(cache.contents, stamp_, shared);
    }
    list = std::move(shared);
  }

  std::vector<const HistoryIndexEntry*> remaining;
  remaining.reserve(list->size());
  for (const HistoryIndexEntry& entry : *list) {
    if (!request_.inputs.excluded.contains(entry.id)) remaining.push_back(&entry);
  }
  if (request_.query.empty() && remaining.size() > kLauncherCollectorCapacity) {
    const std::int64_t edge = remaining[kLauncherCollectorCapacity - 1]->create_time_ms;
    std::size_t keep = kLauncherCollectorCapacity;
    while (keep < remaining.size() && remaining[keep]->create_time_ms == edge) ++keep;
    remaining.resize(keep);
  }

  std::unordered_map<std::string, SharedCandidate> local;
  std::size_t begin = 0;
  while (begin < remaining.size()) {
    const std::size_t end = std::min(remaining.size(), begin + (begin == 0 ? kFirstBatch : kLaterBatch));
    check();
    std::vector<std::string> missing;
    {
      std::lock_guard lock(cache.mutex);
      for (std::size_t i = begin; i < end; ++i) {
        if (auto found = lookup_launcher_search_detail(cache.contents, stamp_, remaining[i]->id)) {
          local[remaining[i]->id] = std::move(found);
        } else {
          missing.push_back(remaining[i]->id);
        }
      }
    }
    if (!missing.empty()) {
      Result<std::unordered_map<std::string, ClipRecord>> details = std::unexpected(Error::core_storage(""));
      {
        auto store = lock_store(true);
        if (!store) throw Cancelled{};
        check();
        g_store_reads.fetch_add(1);
        details = load_clip_records_by_ids(**store, missing);
      }
      if (!details) return fail(details.error());
      for (const std::string& id : missing) {
        auto found = details->find(id);
        if (found == details->end()) continue;  // deleted meanwhile: passed over
        const ClipRecord& record = found->second;
        auto candidate = std::make_shared<LauncherCandidate>();
        candidate->row = build_history_result_row(record);
        candidate->history = index_history_record(record);
        candidate->time_ms = record.create_time.unix_ms();
        const std::uint64_t bytes = history_text_bytes(record);
        local[id] = candidate;
        std::lock_guard lock(cache.mutex);
        add_history_detail(cache.contents, stamp_, id, std::move(candidate), bytes);
      }
    }
    for (std::size_t i = begin; i < end; ++i) {
      auto found = local.find(remaining[i]->id);
      if (found == local.end()) continue;
      check();
      if (matches(*found->second)) push_candidate(*found->second, score_of(*found->second));
    }
    publish(end == kFirstBatch);
    begin = end;
  }
  statuses_.push_back(source_status(kSourceHistory, std::nullopt));
  publish(true);
}

std::expected<void, std::string> Run::end_check() {
  check();
  auto stamp = read_stamp();
  if (!stamp) return std::unexpected(stamp.error());
  const bool all_ok = std::all_of(statuses_.begin(), statuses_.end(), [](const auto& s) { return s.ok; });
  if (*stamp == stamp_ && all_ok) {
    FinalPageEntry entry;
    entry.query = request_.query;
    entry.statuses = statuses_;
    entry.excluded = request_.inputs.excluded;
    entry.scope = request_.scope;
    entry.collector = std::make_shared<const LauncherResultCollector>(main_);
    LauncherSearchCache& cache = *request_.inputs.cache;
    std::lock_guard lock(cache.mutex);
    store_final_page(cache.contents, stamp_, request_.inputs.root_order, std::move(entry));
  }
  return {};
}

LauncherSearchPage Run::final_stage() {
  check();
  while (!actions_.finished()) {
    check();
    if (!poll_action_source(actions_, request_.query)) clock_.sleep_for(kActionPoll);
  }
  LauncherSearchPage page =
      merge_launcher_page(main_, &actions_.collector, action_source_statuses(actions_, statuses_));
  if (request_.sink) {
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(clock_.steady_now() - request_.start).count();
    request_.sink(LauncherSearchSnapshot{page, elapsed < 0 ? 0 : static_cast<std::uint64_t>(elapsed), true});
  }
  return page;
}

LauncherRunResult Run::run() {
  const LauncherSearchScope scope = request_.scope;
  std::thread worker;
  struct Joiner {
    std::thread& t;
    ~Joiner() {
      if (t.joinable()) t.join();
    }
  } joiner{worker};

  try {
    if (scope == LauncherSearchScope::Actions ||
        (scope == LauncherSearchScope::All && !request_.query.empty())) {
      auto [sender, receiver] = make_oneshot<ActionSearchOutcome>(clock_);
      actions_.receiver = std::move(receiver);
      const LauncherCancelToken cancel = request_.cancel;
      try {
        worker = std::thread([link = request_.link, &clock = clock_, query = request_.query,
                              wanted = main_.skip + main_.take, cache = request_.inputs.cache, cancel,
                              sender = std::move(sender)]() mutable {
          try {
            run_action_search_worker(link, clock, std::move(query), wanted, std::move(cache),
                                     [cancel] { return cancel.cancelled(); }, std::move(sender));
          } catch (...) {
            // The dropped sender tells the poll that the worker stopped.
          }
        });
      } catch (const std::system_error&) {
        // No worker: the poll finds the channel closed.
      }
    } else if (scope == LauncherSearchScope::All) {
      const bool connected = request_.link.active_connection && request_.link.active_connection() != nullptr;
      actions_.status =
          source_status(kSourceActions, connected ? std::nullopt : std::optional<std::string>("Tovrask 未连接"));
    }

    if (scope != LauncherSearchScope::Actions) {
      auto reused = start_check();
      if (!reused) return reused.error();
      if (!*reused) {
        if (scope == LauncherSearchScope::All || scope == LauncherSearchScope::Favorites) favorites_pass();
        if (scope == LauncherSearchScope::All || scope == LauncherSearchScope::History) history_pass();
        auto end = end_check();
        if (!end) return end.error();
      }
    }
    return final_stage();
  } catch (const Cancelled&) {
    return LauncherSearchCancelled{};
  }
}

}  // namespace

std::uint64_t launcher_store_reads() { return g_store_reads.load(); }

LauncherRunResult run_launcher_search(const LauncherSearchRequest& request, LauncherResultCollector main) {
  Run run(request, std::move(main));
  return run.run();
}

LauncherRunResult search_launcher_page(const Host& host, std::string_view query, LauncherSearchScope scope,
                                       std::uint64_t skip, LauncherCancelToken cancel, SteadyTime start,
                                       LauncherProgressSink sink) {
  if (skip > kLauncherMaxSkip) return std::string(kLauncherSkipTooLarge);
  LauncherSearchRequest request{.query = prepare_fuzzy_query(query),
                                .matcher = {},
                                .scope = scope,
                                .skip = skip,
                                .take = kLauncherPageSize,
                                .start = start,
                                .cancel = std::move(cancel),
                                .sink = std::move(sink),
                                .inputs = {.store = store_handle(*host.shared), .cache = nullptr, .root_order = {},
                                           .excluded = {}},
                                .link = launcher_link_of(host),
                                .clock = &host.shared->clock};
  request.matcher = prepare_launcher_query(request.query);
  if (request.cancel.cancelled()) return LauncherSearchCancelled{};
  {
    auto state = lock_host_state(*host.shared);
    LauncherHostState* part = launcher_part(*state);
    if (!part) return std::string("Launcher search is not available.");
    request.inputs.store = state->store;
    request.inputs.cache = part->cache;
    request.inputs.root_order = part->favorites_root_order;
    if (state->pending_clear) request.inputs.excluded.insert(state->pending_clear->ids.begin(), state->pending_clear->ids.end());
  }
  LauncherResultCollector main;
  main.query = request.query;
  main.skip = skip;
  main.take = kLauncherPageSize;
  return run_launcher_search(request, std::move(main));
}

}  // namespace vantrell::search
