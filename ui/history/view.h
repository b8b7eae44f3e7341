#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/base/clock.h"
#include "core/json/json_value.h"
#include "ui/filters/category_tabs.h"
#include "ui/framework/ui.h"
#include "ui/history/history_host.h"
#include "ui/history/history_neighbours.h"
#include "ui/history/list_page.h"
#include "ui/history/row_content_input.h"
#include "ui/toolkit/design_tokens.h"
#include "ui/toolkit/input.h"
#include "ui/toolkit/motion.h"
#include "ui/toolkit/scrollbar.h"

// The view of the main history window: everything the window shows and
// remembers (the loaded rows, the query and filters, the selection, the
// search box, overlays) and the tasks that keep it in step with the host.
// It runs either on the live host or on the design fixture; with the
// fixture it makes no host calls and loads its rows once, when built.
namespace vantrell::ui {

struct ClipboardPreview;

// What the design preview's inspection reports of the drawing: renders,
// rows built (and which), the first render's time since construction.
struct RenderMetrics {
  std::uint64_t renders = 0;
  std::uint64_t rows_built = 0;
  std::set<std::string> built_row_ids;
  std::optional<double> first_render_ms;
};
struct SharedRenderMetrics {
  std::mutex mutex;
  RenderMetrics metrics;
};

struct ClipboardPreview {
  // Source and environment.
  HistorySource source;
  bool design_preview = false;
  std::uint8_t ui_language = 1;
  bool dark = false;
  bool no_focus = false;
  bool snapshot = false;
  SteadyTime launch_started_at{};
  DesignTokens appearance;
  DesignTokens active_appearance;

  // List and paging.
  ListResponse page;
  ListState list_state;
  SharedScrollbarState scrollbar_state = std::make_shared<ScrollbarState>();
  std::uint64_t query_generation = 0;
  std::uint64_t applied_generation = 0;
  std::optional<Task<void>> search_task;
  std::optional<Task<void>> load_more_task;
  bool loading = false;
  bool return_top_visible = false;
  bool auto_scroll_to_top = false;
  std::uint32_t auto_scroll_idle = 60;  // seconds
  std::optional<SteadyTime> last_scroll_at;
  bool auto_scroll_done = false;
  std::optional<std::size_t> load_target;
  bool refreshing_in_place = false;
  std::optional<HistoryQueryKey> last_query_key;
  double last_query_ms = 0;

  // Query, filters and categories.
  std::string query_text;
  std::string category_key = "all";
  std::vector<CategoryTab> category_tabs;
  std::string date_filter_start;
  std::string date_filter_end;
  std::string date_filter_day;
  std::int32_t sort_type = 0;
  std::int32_t usage_filter = 0;
  std::int32_t create_time_filter = 0;
  bool filter_panel_open = false;
  json::Value clip_config = json::Value(json::Object());
  json::Value host_window_state = json::Value(json::Object());

  // Selection.
  std::string selected_id;
  std::vector<std::string> selected_ids;
  std::optional<std::size_t> selection_anchor;

  // Child entities, overlays and popups (the ones later windows fill are
  // flags until those windows exist).
  FocusHandle focus_handle;
  Entity<SearchInput> search_input;
  bool history_actions_open = false;
  bool more_categories_open = false;
  bool host_state_refresh_forced = false;
  bool favorites_tab_active = false;
  bool fifo_preview_open = false;
  bool process_filter_editor_open = false;
  std::uint64_t hover_epoch = 0;
  std::optional<std::string> status_text;
  std::optional<std::string> notice_text;
  std::uint64_t notice_generation = 0;
  std::optional<Task<void>> notice_timer;
  // Rows whose content changed size, measured again at the next frame.
  std::set<std::string> remeasure_ids;
  bool remeasure_pending = false;
  std::set<std::string> pending_deletions;
  std::deque<std::string> recently_removed;
  bool exiting = false;
  // Every row operation and menu command bumps it; a result applies only
  // while it is unchanged.
  std::uint64_t item_command_seq = 0;
  // Removals may be applied to the loaded rows in place (set by a delete
  // that started while the list was idle; cleared by a new search).
  bool local_removal_allowed = false;
  bool list_settings_open = false;
  bool filter_tabs_editor_open = false;
  // Row clicks before this instant are ignored (after Escape ended a drag).
  std::optional<SteadyTime> row_click_suppressed_until;
  // An outgoing native drag of a row runs.
  bool native_drag_active = false;
  bool snipaste_available = false;
  bool pixpin_available = false;
  std::optional<Task<void>> pin_tools_task;
  HistoryNeighbours neighbours;

  // Frame state of the render.
  std::uint8_t language_rendered = 0;
  bool back_to_top_hovered = false;
  AnimatedValueMap<int> back_to_top_motion;
  std::uint64_t owner_number = 0;     // changes when the list content is replaced wholesale
  std::uint64_t rows_generation = 0;  // changes whenever the rows change
  std::optional<SteadyTime> last_interaction_at;
  bool returned_to_top = false;
  HistoryRowContentBuilder row_content;
  // Counted only in the design preview.
  std::shared_ptr<SharedRenderMetrics> render_metrics;

  std::vector<Subscription> subscriptions;

  const std::vector<PreviewListRow>& rows() const { return page.items; }
  // The window's root element, once per frame.
  AnyElement render(Window& window, Context<ClipboardPreview>& cx);
  HistoryHost* host() const { return live_host(source); }
};

// The constructor's arguments after the appearance and the source.
struct HistoryViewOptions {
  bool dark = false;
  std::string category_key = "all";
  std::string initial_query;
  bool no_focus = false;
  bool snapshot = false;
  SteadyTime launch_started_at{};
};

// Builds the view for `window` (the root window) in construction order:
// host flags, search box, key bindings, first page (fixture) or empty page
// (live), focus, list state, categories, host reads, then the first search.
ClipboardPreview build_history_view(DesignTokens appearance, HistorySource source, const HistoryViewOptions& options,
                                    Window& window, Context<ClipboardPreview>& cx);

// The entity with its view, as the root-window opener makes it.
Entity<ClipboardPreview> new_history_view(App& app, Window& window, DesignTokens appearance, HistorySource source,
                                          const HistoryViewOptions& options);

}  // namespace vantrell::ui
