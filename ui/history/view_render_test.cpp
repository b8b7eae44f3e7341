#include "ui/history/view_render.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/base/ui_language.h"
#include "ui/framework/frame_probe.h"
#include "ui/history/history_page.h"
#include "ui/history/history_view_fixture.h"
#include "ui/history/row_appearance.h"
#include "ui/history/view_support.h"

namespace vantrell::ui {
namespace {

using testing::builtin_tokens;
using testing::numbered_items;
using testing::test_item;
using testing::ViewFixture;

class English : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = swap_ui_language(kUiLanguageEnglish); }
  void TearDown() override { swap_ui_language(previous_); }
  std::uint8_t previous_ = 0;
};

std::vector<InspectedText> texts_under(const Window& window, std::string_view id) {
  std::vector<InspectedText> out;
  for (auto& t : frame_texts(window.last_frame())) {
    if (t.id_path.find(id) != std::string::npos) out.push_back(t);
  }
  return out;
}

TEST(TitleBarBudget, SearchWidthAndSpacer) {
  const DesignTokens tokens = builtin_tokens();
  struct Case {
    float width;
    float search;
    float spacer;
  };
  for (const Case& c : {Case{420, 128, 136}, Case{200, 44, 0}, Case{std::nanf(""), 0, 0}, Case{INFINITY, 0, 0},
                        Case{-5, 0, 0}, Case{300, 96, 48}}) {
    const TitleBarBudget b = title_bar_budget(c.width, tokens);
    EXPECT_FLOAT_EQ(b.search_width, c.search) << c.width;
    EXPECT_FLOAT_EQ(b.spacer_width, c.spacer) << c.width;
  }
}

TEST(HistoryImageSize, FitsWithoutEnlarging) {
  struct Case {
    float w, h, width, max_h, scale, want_w, want_h;
  };
  for (const Case& c : {Case{320, 180, 200, 160, 1, 200, 112.5f}, Case{640, 360, 300, 160, 1.25f, 227.556f, 128},
                        Case{640, 360, 300, 160, 1.0004f, 284.444f, 160}, Case{100, 50, 400, 400, 2, 50, 25}}) {
    const Size s = history_image_size(c.w, c.h, c.width, c.max_h, c.scale);
    EXPECT_NEAR(s.width, c.want_w, 0.01) << c.w << "x" << c.h << " @" << c.scale;
    EXPECT_NEAR(s.height, c.want_h, 0.01) << c.w << "x" << c.h << " @" << c.scale;
  }
}

TEST(HistoryKeyContext, FirstMatchWins) {
  ClipboardPreview v;
  EXPECT_EQ(history_key_context(v), "ClipPreview");
  v.fifo_preview_open = true;
  EXPECT_EQ(history_key_context(v), "ClipFifo");
  v.history_actions_open = true;
  EXPECT_EQ(history_key_context(v), "ClipHistoryDialog");
  v.process_filter_editor_open = true;
  EXPECT_EQ(history_key_context(v), "ClipProcessFilter");
  v.favorites_tab_active = true;
  EXPECT_EQ(history_key_context(v), "ClipFavorites");
}

TEST_F(English, FrameHasTitleBarListRowsAndScrollbar) {
  ViewFixture f;
  f.settle();
  const Frame& frame = f.window->last_frame();
  for (std::string_view id : {"clipboard", "favorites", "search-filter", "tool-pin", "tool-collapse", "tool-close",
                              "history-scrollbar", "id-0", "appearance-digit-0"}) {
    EXPECT_TRUE(element_bounds(frame, id)) << id;
  }
  // The search field is 128 px wide at 420 px; the filter button sits in it.
  auto filter = element_bounds(frame, "search-filter");
  ASSERT_TRUE(filter);
  EXPECT_FLOAT_EQ(filter->size.width, 24);
  // Without the native content layer the row draws its text plainly.
  f.update([](ClipboardPreview& v, Context<ClipboardPreview>& cx) {
    v.row_content = nullptr;
    cx.notify();
  });
  bool row_text = false;
  for (const auto& t : texts_under(*f.window, "id-0")) row_text = row_text || t.text == "text of id-0";
  EXPECT_TRUE(row_text);
  EXPECT_TRUE(texts_under(*f.window, "No clipboard history").empty());
}

TEST_F(English, EmptyListShowsTheEmptyState) {
  ViewFixture f(0);
  f.settle();
  bool found = false;
  for (auto& t : frame_texts(f.window->last_frame())) found = found || t.text == "No clipboard history";
  EXPECT_TRUE(found);
  EXPECT_TRUE(element_bounds(f.window->last_frame(), "history-scrollbar"));
}

TEST_F(English, TypingInTheSearchBoxFiltersTheList) {
  ViewFixture f;
  f.settle();
  ASSERT_TRUE(f.cx.simulate_keystrokes(*f.window, "ctrl-f"));
  f.cx.simulate_input(*f.window, "id-25");
  f.cx.advance_clock(std::chrono::milliseconds(70));
  f.cx.run_until_parked();
  EXPECT_EQ(f.v().query_text, "id-25");
  ASSERT_EQ(f.v().rows().size(), 11u);  // id-25, id-250 .. id-259
  EXPECT_EQ(f.v().rows()[0].item.id, "id-25");
  EXPECT_TRUE(element_bounds(f.window->last_frame(), "id-25"));
  EXPECT_FALSE(element_bounds(f.window->last_frame(), "id-0"));
  EXPECT_EQ(f.host->search_active.back(), true);
}

TEST_F(English, ListKeysMoveTheSelection) {
  ViewFixture f;
  f.settle();
  EXPECT_EQ(f.v().selected_id, "id-0");
  ASSERT_TRUE(f.cx.simulate_keystrokes(*f.window, "down down"));
  EXPECT_EQ(f.v().selected_id, "id-2");
  ASSERT_TRUE(f.cx.simulate_keystrokes(*f.window, "shift-down shift-down"));
  EXPECT_EQ(f.v().selected_ids, (std::vector<std::string>{"id-2", "id-3", "id-4"}));
  ASSERT_TRUE(f.cx.simulate_keystrokes(*f.window, "up"));
  EXPECT_EQ(f.v().selected_ids, (std::vector<std::string>{"id-3"}));
  ASSERT_TRUE(f.cx.simulate_keystrokes(*f.window, "end"));
  EXPECT_EQ(f.v().selected_id, "id-99");
  EXPECT_EQ(f.v().rows().size(), 200u);  // the end of the loaded rows asks for more
}

TEST_F(English, TheSearchBoxKeepsItsEditingKeys) {
  ViewFixture f;
  f.settle();
  ASSERT_TRUE(f.cx.simulate_keystrokes(*f.window, "ctrl-f"));
  f.cx.simulate_input(*f.window, "id");
  ASSERT_TRUE(f.cx.simulate_keystrokes(*f.window, "home"));
  EXPECT_EQ(f.v().search_input.read(f.cx.app()).caret(), 0u);
  f.settle();
  const std::string first = f.v().selected_id;
  ASSERT_TRUE(f.cx.simulate_keystrokes(*f.window, "shift-down"));  // selects text, not rows
  EXPECT_EQ(f.v().selected_ids, (std::vector<std::string>{first}));
  ASSERT_TRUE(f.cx.simulate_keystrokes(*f.window, "down"));  // the box does not bind it: the list moves
  EXPECT_NE(f.v().selected_id, first);
}

TEST_F(English, ClickingARowSelectsIt) {
  ViewFixture f;
  f.settle();
  ASSERT_TRUE(f.cx.simulate_click(*f.window, "id-3"));
  EXPECT_EQ(f.v().selected_id, "id-3");
  EXPECT_EQ(f.v().selected_ids, (std::vector<std::string>{"id-3"}));
}

TEST_F(English, PinButtonSendsTheNegatedFlag) {
  ViewFixture f;
  f.settle();
  ASSERT_TRUE(f.cx.simulate_click(*f.window, "tool-pin"));
  ASSERT_EQ(f.host->window_commands.size(), 1u);
  EXPECT_EQ(f.host->window_commands[0], (std::pair<std::string, bool>{"setPinned", true}));
  ASSERT_TRUE(f.cx.simulate_click(*f.window, "tool-pin"));
  EXPECT_EQ(f.host->window_commands[1], (std::pair<std::string, bool>{"setPinned", false}));
  ASSERT_TRUE(f.cx.simulate_click(*f.window, "tool-close"));
  EXPECT_EQ(f.host->hide_calls, 1);
}

TEST_F(English, AHugeTextIsOneRowWithBoundedText) {
  ViewFixture f(0);
  auto item = test_item("huge", std::string(50u * 1024 * 1024, 'x'));
  f.host->set_items({item, test_item("image")});
  f.settle();
  ASSERT_EQ(f.v().rows().size(), 2u);
  // Two lines of text, however long the item.
  auto huge = element_bounds(f.window->last_frame(), "huge");
  ASSERT_TRUE(huge);
  EXPECT_LT(huge->size.height, 120);
  f.update([](ClipboardPreview& v, Context<ClipboardPreview>& cx) {
    v.row_content = nullptr;
    cx.notify();
  });
  auto row = texts_under(*f.window, "huge");
  ASSERT_FALSE(row.empty());
  for (const auto& t : row) EXPECT_LE(t.text.size(), 4096u);
}

TEST_F(English, AnImageRowWithoutContentShowsItsPlaceholder) {
  ViewFixture f(0);
  auto image = test_item("pic");
  image.kind = ClipKind::ImageClipItem;
  f.host->set_items({image});
  f.settle();
  auto placeholder = element_bounds(f.window->last_frame(), "history-image-placeholder");
  ASSERT_TRUE(placeholder);
  EXPECT_GT(placeholder->size.width, 0);
  EXPECT_NEAR(placeholder->size.height / placeholder->size.width, 180.0f / 320.0f, 0.01);
}

}  // namespace
}  // namespace vantrell::ui

namespace vantrell::ui {
namespace {

TEST(RowSummary, CollapsedAndShownOnlyWhenItSaysMore) {
  EXPECT_EQ(collapse_row_white_space("  a\r\n\tb\xC2\xA0\xE3\x80\x80" "c\xEF\xBB\xBF  "), "a b c");
  EXPECT_EQ(collapse_row_white_space("x\xFFy"), "x\xFFy");
  auto item = testing::test_item("s", "line one\nline two");
  item.summary = "line one line   two";
  EXPECT_FALSE(row_summary_text(item));
  item.summary = "line one, two and three";
  EXPECT_EQ(row_summary_text(item), "line one, two and three");
  item.display_text.clear();
  item.title = "line one, two and three";
  EXPECT_FALSE(row_summary_text(item));
}

TEST(RenderMetrics, CountedInTheDesignPreviewOnly) {
  TestAppContext cx;
  auto fixture = std::make_shared<testing::FakePreviewFixture>();
  fixture->items = testing::numbered_items(3);
  Entity<ClipboardPreview> view;
  cx.open_window<ClipboardPreview>({}, [&](Window& w, App& app) {
    view = new_history_view(app, w, testing::builtin_tokens(), std::shared_ptr<const PreviewFixture>(fixture), {});
    return view;
  });
  auto metrics = view.read(cx.app()).render_metrics;
  ASSERT_TRUE(metrics);
  std::lock_guard lock(metrics->mutex);
  EXPECT_GE(metrics->metrics.renders, 1u);
  EXPECT_TRUE(metrics->metrics.first_render_ms);
  EXPECT_EQ(metrics->metrics.built_row_ids, (std::set<std::string>{"id-0", "id-1", "id-2"}));
  EXPECT_GE(metrics->metrics.rows_built, 3u);

  testing::ViewFixture live;
  EXPECT_FALSE(live.v().render_metrics);
}

}  // namespace
}  // namespace vantrell::ui

namespace vantrell::ui {
namespace {

TEST(ViewSupport, LanQueueNoticeAndRowTextWidth) {
  EXPECT_EQ(lan_queue_notice_text(1, 2), "Added to LAN send queue");
  EXPECT_EQ(lan_queue_notice_text(3, 2), "Added 3 items to LAN send queue");
  EXPECT_EQ(lan_queue_notice_text(1, 1), "已加入局域网发送队列");
  EXPECT_EQ(lan_queue_notice_text(0, 1), "已将 0 项加入局域网发送队列");
  TestAppContext cx;
  const float one = layout_row_text("Pinned", 12, "Microsoft YaHei UI", cx.app());
  const float two = layout_row_text("PinnedPinned", 12, "Microsoft YaHei UI", cx.app());
  EXPECT_GT(one, 10);
  EXPECT_NEAR(two, 2 * one, 1.0);
  EXPECT_EQ(layout_row_text("", 12, "Microsoft YaHei UI", cx.app()), 0);
}

}  // namespace
}  // namespace vantrell::ui

namespace vantrell::ui {
namespace {

TEST(RowContentSummaryTest, CountsAndImageInfo) {
  RowContentSummaryInput text_row;
  text_row.kind = "TextClipItem";
  text_row.texts[1] = "héllo";
  EXPECT_EQ(row_content_summary(text_row).count,
            (RowContentSummary::Count{RowContentSummary::CountKind::Characters, 5}));
  text_row.text_length = 42;
  EXPECT_EQ(row_content_summary(text_row).count->number, 42u);
  text_row.suppress = true;
  EXPECT_FALSE(row_content_summary(text_row).count);

  RowContentSummaryInput files;
  files.kind = "FileClipItem";
  files.file_paths = {"C:\\a", "  ", "C:\\b"};
  EXPECT_EQ(row_content_summary(files).count->number, 2u);
  files.file_paths.clear();
  EXPECT_EQ(row_content_summary(files).count->number, 1u);  // at least one

  RowContentSummaryInput image;
  image.kind = "ImageClipItem";
  image.image_size_bytes = -1;
  EXPECT_FALSE(row_content_summary(image).image_info);
  EXPECT_TRUE(row_content_summary(image).is_image);
  image.width = 10;
  EXPECT_FALSE(row_content_summary(image).image_info);  // dimensions need both
  image.height = 20;
  ASSERT_TRUE(row_content_summary(image).image_info);
  EXPECT_FALSE(row_content_summary(image).count);
}

}  // namespace
}  // namespace vantrell::ui
