#include "ui/history/view.h"

#include "core/base/ui_language.h"
#include "ui/history/history_item_command.h"
#include "ui/history/history_page.h"
#include "ui/history/history_row_click.h"
#include "ui/history/history_reload.h"
#include "ui/history/row_content.h"
#include "ui/history/view_support.h"
#include "ui/toolkit/key_actions.h"
#include "ui/toolkit/theme_color.h"

namespace vantrell::ui {

namespace {

void style_search_input(SearchInput& input, const DesignTokens& appearance, bool dark) {
  const ThemeTokens& theme = effective_theme(appearance, dark);
  input.palette.text = parse_theme_color(theme.text);
  input.palette.placeholder = parse_theme_color(theme.text_muted).multiply_alpha(0.6f);
  input.palette.selection = parse_theme_color(theme.tab_active);
  input.palette.caret = parse_theme_color(theme.accent);
  input.palette.background = transparent_black();
  input.palette.border = transparent_black();
  input.height = std::max(1.0f, appearance.layout.search_height - 2);
  input.font_size = std::max(1.0f, appearance.typography.category_font_size);
}

void on_search_event(ClipboardPreview& view, const SearchInputEvent& event, Window& window,
                     Context<ClipboardPreview>& cx) {
  switch (event.kind) {
    case SearchInputEvent::Kind::Changed:
      view.query_text = event.text;
      run_history_search(view, kSearchDebounce, cx);
      break;
    case SearchInputEvent::Kind::Submit:
      view.focus_handle.focus(window);
      view_chrome_command(view, cx);
      run_selected_item_command(view, "paste", std::nullopt, cx);
      cx.notify();
      break;
    case SearchInputEvent::Kind::Escape:
      if (!view.design_preview) {
        close_history_window(view, window, cx);
        break;
      }
      view.query_text.clear();
      view.search_input.update(cx, [](SearchInput& input, Context<SearchInput>& icx) {
        set_search_input_text(input, "", icx);
      });
      run_history_search(view, kSearchDebounce, cx);
      view.focus_handle.focus(window);
      cx.notify();
      break;
  }
}

// Step 5, design preview: the whole fixture page once.
void load_fixture_page(ClipboardPreview& view, const PreviewFixture& fixture) {
  auto page = load_history_range(view.source, history_list_filters(view), view.query_text, 0, kFixturePageRows);
  if (!page) fatal_error("valid fixture");
  view.page = std::move(*page);
  const auto wanted = fixture.selected_id();
  bool found = false;
  for (const auto& row : view.rows()) found = found || (wanted && row.item.id == *wanted);
  if (found) {
    view.selected_id = *wanted;
  } else if (!view.rows().empty()) {
    view.selected_id = view.rows().front().item.id;
  }
  if (!view.selected_id.empty()) view.selected_ids = {view.selected_id};
}

void read_host_state(ClipboardPreview& view, HistoryHost& host) {
  view.host_window_state = host.clipboard_host_state();
  // Settings the host cannot give leave the defaults.
  if (auto config = host.clip_config(); config && config->is_object()) view.clip_config = std::move(*config);
  apply_clip_list_settings(view);
}

}  // namespace

ClipboardPreview build_history_view(DesignTokens appearance, HistorySource source, const HistoryViewOptions& options,
                                    Window& window, Context<ClipboardPreview>& cx) {
  App& app = cx.app();
  ClipboardPreview view;
  view.source = std::move(source);
  view.design_preview = view.host() == nullptr;
  view.ui_language = effective_ui_language(0);
  view.dark = options.dark;
  view.no_focus = options.no_focus;
  view.snapshot = options.snapshot;
  view.launch_started_at = options.launch_started_at;
  view.category_key = options.category_key;
  view.query_text = options.initial_query;
  view.language_rendered = view.ui_language;
  if (view.design_preview) view.render_metrics = std::make_shared<SharedRenderMetrics>();

  // 1. The host learns that the view exists and whether it starts searching.
  if (HistoryHost* host = view.host()) {
    host->set_history_view_attached(true);
    host->set_clipboard_search_active(!options.initial_query.empty());
  }
  // 2. The search box.
  const bool chinese = view.ui_language != kUiLanguageEnglish;
  view.search_input = app.new_entity<SearchInput>([&] { return SearchInput(app, chinese); });
  view.search_input.update(app, [&](SearchInput& input, Context<SearchInput>& icx) {
    style_search_input(input, appearance, options.dark);
    set_search_input_text(input, options.initial_query, icx);
  });
  // 3. The list keys.
  (void)add_key_bindings(app.keymap(), preview_key_bindings());
  // 4. The search box's events.
  view.subscriptions.push_back(cx.subscribe<SearchInputEvent>(
      view.search_input, [&window](ClipboardPreview& v, Entity<SearchInput>, const SearchInputEvent& event,
                                   Context<ClipboardPreview>& vcx) { on_search_event(v, event, window, vcx); }));
  // 8 (categories first: the fixture page is asked for by tab).
  view.category_tabs = build_category_tabs(json::Value(), true, view.ui_language);
  // 5. The first page.
  if (const auto* fixture = std::get_if<std::shared_ptr<const PreviewFixture>>(&view.source)) {
    if (!*fixture) fatal_error("valid fixture");
    load_fixture_page(view, **fixture);
  } else {
    view.page.take = kFirstPageRows;
  }
  // 6. Focus.
  view.focus_handle = cx.focus_handle();
  if (!options.no_focus) view.focus_handle.focus(window);
  // 7. The list.
  view.list_state = ListState(view.rows().size(), ListAlignment::Top, 150);
  view.list_state.set_scroll_handler([self = cx.weak_entity()](const ListScrollEvent& event, Window&, App& a) {
    self.update(a, [&](ClipboardPreview& v, Context<ClipboardPreview>& vcx) { on_history_list_scroll(v, event, vcx); });
  });
  // 8. The rest.
  view.row_content = native_row_content(effective_theme(appearance, options.dark));
  view.active_appearance = appearance;
  view.appearance = std::move(appearance);
  view.hover_epoch = next_history_epoch();
  view.owner_number = next_history_epoch();
  // 9. Live host.
  if (HistoryHost* host = view.host()) {
    read_host_state(view, *host);
    if (auto items = host->filter_items()) {
      view.category_tabs = build_category_tabs(*items, separate_pinned_ui(view), view.ui_language);
    }
    (void)host->clear_keyboard_focus_request();
    run_history_search(view, kSearchDebounce, cx);
    probe_pin_tools(view, cx);
  }
  return view;
}

Entity<ClipboardPreview> new_history_view(App& app, Window& window, DesignTokens appearance, HistorySource source,
                                          const HistoryViewOptions& options) {
  return app.new_entity<ClipboardPreview>([&](Context<ClipboardPreview>& cx) {
    return build_history_view(std::move(appearance), std::move(source), options, window, cx);
  });
}

}  // namespace vantrell::ui
