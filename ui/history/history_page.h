#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

#include "ui/history/view.h"

// Paging and searching of the history view: a search starts from the view's
// query and filters after a debounce, asks for the first page (as many rows
// as are loaded when the same query repeats), and further rows come in
// pages as the user scrolls near the end. Answers are applied on the UI
// thread only while their query generation is still the view's.
namespace vantrell::ui {

inline constexpr Nanos kSearchDebounce = std::chrono::milliseconds(70);
inline constexpr std::uint64_t kFirstPageRows = 100;
inline constexpr std::uint64_t kFixturePageRows = 1000;
inline constexpr std::uint64_t kMaxHostTake = 500;
inline constexpr std::size_t kLoadMoreLead = 20;

inline constexpr std::string_view kPagingDidNotAdvance = "Clipboard list paging did not advance.";
inline constexpr std::string_view kListChangedRepeatedly = "Clipboard list changed repeatedly during refresh.";

// Rows [skip, skip + take) of the query. Above 500 rows the range is paged,
// skipping ids already fetched (the history may change between requests);
// the request budget is take / 500 rounded up after the first request.
// Runs on the background executor.
Result<ListResponse> load_history_range(const HistorySource& source, const HistoryListFilter& filter,
                                        std::string_view query, std::uint64_t skip, std::uint64_t take);

// The filter part of every query of the view: the selected tab's type and
// filter record (an unknown tab id is the type itself, "top" being "star")
// and the filter bar's values.
HistoryListFilter history_list_filters(const ClipboardPreview& view);
HistoryQueryKey history_query_key(const ClipboardPreview& view);

struct FirstPagePlan {
  std::uint64_t size = kFirstPageRows;
  bool repeat = false;
  bool refreshing_in_place = false;
};
// How big the first page of a search for `key` is.
FirstPagePlan plan_first_page(const ClipboardPreview& view, const HistoryQueryKey& key);
// The size of the next load-more page, or none when the view may not load
// more now.
std::optional<std::uint64_t> load_more_page_size(const ClipboardPreview& view);

// Starts a search for the view's current query after `delay` (70 ms for UI
// triggers, zero after a removal).
void run_history_search(ClipboardPreview& view, Nanos delay, Context<ClipboardPreview>& cx);
void reset_for_new_query(ClipboardPreview& view, Context<ClipboardPreview>& cx);
void load_more_history_rows(ClipboardPreview& view, Context<ClipboardPreview>& cx);
// The list's scroll handler: records the scroll and loads more once no
// more than 20 loaded rows remain below the last visible one.
void on_history_list_scroll(ClipboardPreview& view, const ListScrollEvent& event, Context<ClipboardPreview>& cx);

// Applies a load-more answer (`generation`: the view's query generation
// when it started).
void apply_more_rows(ClipboardPreview& view, Result<ListResponse> result, std::uint64_t generation,
                     Context<ClipboardPreview>& cx);

// Forgets the ids of `rows` among the recently removed ones.
void forget_recently_removed(ClipboardPreview& view, const std::vector<PreviewListRow>& rows);

// A process-wide number for hover epochs and content owners (first value 1).
std::uint64_t next_history_epoch();

}  // namespace vantrell::ui
