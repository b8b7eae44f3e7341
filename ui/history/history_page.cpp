#include "ui/history/history_page.h"

#include <algorithm>
#include <atomic>
#include <unordered_set>

#include "core/base/fatal.h"
#include "ui/history/history_reload.h"

namespace vantrell::ui {

namespace {

Result<ListResponse> load_fixture_range(const PreviewFixture& fixture, const HistoryListFilter& filter,
                                        std::string_view query, std::uint64_t skip, std::uint64_t take) {
  return fixture.query_preview_fixture(preview_fixture_type(filter.type), query, skip, take);
}

Result<ListResponse> load_paged_range(HistoryHost& host, const HistoryListFilter& filter, std::string_view query,
                                      std::uint64_t skip, std::uint64_t take) {
  auto first = host.request_history_page(filter, query, skip, kMaxHostTake);
  if (!first) return first;
  ListResponse out = std::move(*first);
  std::unordered_set<std::string> seen;
  for (const PreviewListRow& row : out.items) seen.insert(row.item.id);
  std::uint64_t budget = take / kMaxHostTake + (take % kMaxHostTake != 0 ? 1 : 0);
  std::uint64_t previous_skip = skip;
  ListResponse last{{}, out.total, out.skip, out.take, out.next_skip, out.has_more};
  while (out.items.size() < take && last.has_more) {
    if (last.next_skip <= previous_skip) return fail(Error::other(std::string(kPagingDidNotAdvance)));
    if (budget == 0) return fail(Error::other(std::string(kListChangedRepeatedly)));
    --budget;
    const std::uint64_t want = std::min<std::uint64_t>(kMaxHostTake, take - out.items.size());
    previous_skip = last.next_skip;
    auto next = host.request_history_page(filter, query, last.next_skip, want);
    if (!next) return next;
    for (PreviewListRow& row : next->items) {
      if (seen.insert(row.item.id).second) out.items.push_back(std::move(row));
    }
    last = ListResponse{{}, next->total, next->skip, next->take, next->next_skip, next->has_more};
  }
  out.total = last.total;
  out.next_skip = last.next_skip;
  out.has_more = last.has_more;
  out.skip = skip;
  out.take = take;
  return out;
}

// One range load for the background executor (a named functor: lambdas
// with captures made inside a coroutine miscompile with this compiler).
struct RangeJob {
  HistorySource source;
  HistoryListFilter filter;
  std::string query;
  std::uint64_t skip = 0;
  std::uint64_t take = 0;
  Result<ListResponse> operator()() const { return load_history_range(source, filter, query, skip, take); }
};

struct SearchJob {
  HistorySource source;
  HistoryQueryKey key;
  std::uint64_t generation = 0;
  std::uint64_t size = 0;
  Nanos delay{};
  bool repeat = false;
  std::optional<std::string> error_copy;
};

void finish_search(const WeakEntity<ClipboardPreview>& self, const AsyncApp& async, HistoryReloadInputs inputs) {
  async.update(self, [&](ClipboardPreview& view, Context<ClipboardPreview>& cx) {
    apply_history_reload(view, std::move(inputs), cx);
  });
}

void finish_more_rows(const WeakEntity<ClipboardPreview>& self, const AsyncApp& async, Result<ListResponse> result,
                      std::uint64_t generation) {
  async.update(self, [&](ClipboardPreview& view, Context<ClipboardPreview>& cx) {
    apply_more_rows(view, std::move(result), generation, cx);
  });
}

Task<void> history_search_task(WeakEntity<ClipboardPreview> self, AsyncApp async, SearchJob job) {
  if (job.delay > Nanos::zero()) co_await async.timer(job.delay);
  App* app = async.get();
  if (app == nullptr) co_return;
  const SteadyTime started_at = app->clock().steady_now();
  Task<Result<ListResponse>> load =
      async.background_spawn(RangeJob{job.source, job.key.filter, job.key.query, 0, job.size});
  Result<ListResponse> result = co_await load;
  finish_search(self, async,
                HistoryReloadInputs{std::move(result), job.generation, job.repeat, std::move(job.error_copy),
                                    std::move(job.key), started_at});
}

struct MoreJob {
  HistorySource source;
  HistoryQueryKey key;
  std::uint64_t generation = 0;
  std::uint64_t skip = 0;
  std::uint64_t size = 0;
};

Task<void> more_rows_task(WeakEntity<ClipboardPreview> self, AsyncApp async, MoreJob job) {
  Task<Result<ListResponse>> load =
      async.background_spawn(RangeJob{job.source, job.key.filter, job.key.query, job.skip, job.size});
  Result<ListResponse> result = co_await load;
  finish_more_rows(self, async, std::move(result), job.generation);
}

}  // namespace

std::uint64_t next_history_epoch() {
  static std::atomic<std::uint64_t> counter{0};
  return ++counter;
}

Result<ListResponse> load_history_range(const HistorySource& source, const HistoryListFilter& filter,
                                        std::string_view query, std::uint64_t skip, std::uint64_t take) {
  if (const auto* fixture = std::get_if<std::shared_ptr<const PreviewFixture>>(&source)) {
    if (!*fixture) fatal_error("valid fixture");
    return load_fixture_range(**fixture, filter, query, skip, take);
  }
  HistoryHost* host = live_host(source);
  if (host == nullptr) return fail(Error::other("Native host is shutting down."));
  if (take <= kMaxHostTake) return host->request_history_page(filter, query, skip, take);
  return load_paged_range(*host, filter, query, skip, take);
}

HistoryListFilter history_list_filters(const ClipboardPreview& view) {
  HistoryListFilter filter;
  auto tab = std::find_if(view.category_tabs.begin(), view.category_tabs.end(),
                          [&](const CategoryTab& t) { return t.id == view.category_key; });
  if (tab != view.category_tabs.end()) {
    filter.type = tab->kind;
    filter.filter_item = tab->filter;
  } else {
    filter.type = view.category_key == "top" ? std::string("star") : view.category_key;
  }
  filter.time = TimeFilterState{view.sort_type,         view.usage_filter,    view.create_time_filter,
                                view.date_filter_start, view.date_filter_end, view.date_filter_day};
  return filter;
}

HistoryQueryKey history_query_key(const ClipboardPreview& view) {
  return HistoryQueryKey{view.query_text, history_list_filters(view)};
}

FirstPagePlan plan_first_page(const ClipboardPreview& view, const HistoryQueryKey& key) {
  FirstPagePlan plan;
  if (view.last_query_key && *view.last_query_key == key) {
    plan.repeat = true;
    plan.refreshing_in_place = !view.rows().empty();
    plan.size = view.design_preview ? kFixturePageRows : std::max<std::uint64_t>(view.rows().size(), kFirstPageRows);
  } else {
    plan.size = view.design_preview ? kFixturePageRows : kFirstPageRows;
  }
  return plan;
}

void reset_for_new_query(ClipboardPreview& view, Context<ClipboardPreview>&) {
  reset_interaction(*view.scrollbar_state);
  if (!view.favorites_tab_active) {
    if (HistoryHost* host = view.host()) host->cancel_pending_show_commands();
    // Row hover previews arrive with the hover subsystem; until then there
    // is nothing to cancel but the epoch still moves on.
    view.hover_epoch = next_history_epoch();
  }
  ++view.query_generation;
  view.search_task.reset();
  view.load_more_task.reset();
}

void run_history_search(ClipboardPreview& view, Nanos delay, Context<ClipboardPreview>& cx) {
  if (HistoryHost* host = view.host()) host->set_clipboard_search_active(!view.query_text.empty());
  reset_for_new_query(view, cx);
  view.load_target.reset();
  view.local_removal_allowed = false;
  HistoryQueryKey key = history_query_key(view);
  const FirstPagePlan plan = plan_first_page(view, key);
  view.refreshing_in_place = plan.refreshing_in_place;
  view.loading = true;
  SearchJob job{view.source, std::move(key), view.query_generation, plan.size, delay, plan.repeat, view.status_text};
  view.search_task = cx.spawn([job = std::move(job)](WeakEntity<ClipboardPreview> self, AsyncApp async) mutable {
    return history_search_task(std::move(self), async, std::move(job));
  });
}

std::optional<std::uint64_t> load_more_page_size(const ClipboardPreview& view) {
  if (view.loading || view.applied_generation != view.query_generation || view.load_more_task ||
      !view.page.has_more || !view.pending_deletions.empty()) {
    return std::nullopt;
  }
  if (!view.load_target) return kFirstPageRows;
  const std::uint64_t target = std::min<std::uint64_t>(*view.load_target, view.page.total);
  const std::uint64_t loaded = view.rows().size();
  return std::max<std::uint64_t>(target > loaded ? target - loaded : 0, 1);
}

void load_more_history_rows(ClipboardPreview& view, Context<ClipboardPreview>& cx) {
  const auto size = load_more_page_size(view);
  if (!size) return;
  MoreJob job{view.source, history_query_key(view), view.applied_generation, view.page.next_skip, *size};
  view.load_more_task = cx.spawn([job = std::move(job)](WeakEntity<ClipboardPreview> self, AsyncApp async) mutable {
    return more_rows_task(std::move(self), async, std::move(job));
  });
}

void on_history_list_scroll(ClipboardPreview& view, const ListScrollEvent& event, Context<ClipboardPreview>& cx) {
  view.last_scroll_at = cx.app().clock().steady_now();
  view.auto_scroll_done = false;
  const std::size_t reach =
      event.visible_end > SIZE_MAX - kLoadMoreLead ? SIZE_MAX : event.visible_end + kLoadMoreLead;
  if (reach >= view.rows().size()) load_more_history_rows(view, cx);
}

void forget_recently_removed(ClipboardPreview& view, const std::vector<PreviewListRow>& rows) {
  if (view.recently_removed.empty()) return;
  std::unordered_set<std::string_view> ids;
  for (const PreviewListRow& row : rows) ids.insert(row.item.id);
  std::erase_if(view.recently_removed, [&](const std::string& id) { return ids.contains(id); });
}

void apply_more_rows(ClipboardPreview& view, Result<ListResponse> result, std::uint64_t generation,
                     Context<ClipboardPreview>& cx) {
  if (view.query_generation != generation) return;
  view.load_more_task.reset();
  if (!result) {
    view.status_text = result.error().message;
    cx.notify();
    return;
  }
  forget_recently_removed(view, result->items);
  std::unordered_set<std::string> present;
  for (const PreviewListRow& row : view.rows()) present.insert(row.item.id);
  const std::size_t old_count = view.rows().size();
  for (PreviewListRow& row : result->items) {
    if (present.insert(row.item.id).second) view.page.items.push_back(std::move(row));
  }
  view.page.total = result->total;
  view.page.next_skip = result->next_skip;
  view.page.has_more = result->has_more;
  if (view.load_target) {
    const std::uint64_t target = std::min<std::uint64_t>(*view.load_target, view.page.total);
    if (view.rows().size() >= target || !view.page.has_more) view.load_target.reset();
  }
  invalidate_geometry(*view.scrollbar_state);
  const std::size_t appended = view.rows().size() - old_count;
  if (appended > 0) {
    view.list_state.splice(old_count, old_count, appended);
    ++view.rows_generation;
  }
  cx.notify();
}

}  // namespace vantrell::ui
