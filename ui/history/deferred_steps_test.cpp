#include "ui/history/deferred_steps.h"

#include <gtest/gtest.h>

#include "ui/history/history_view_fixture.h"

namespace vantrell::ui {
namespace {

using namespace std::chrono_literals;
using testing::ViewFixture;

TEST(HistoryNotice, ClearsAfterTwoAndAHalfSecondsUnlessReplaced) {
  ViewFixture f;
  f.settle();
  f.update([](ClipboardPreview& v, Context<ClipboardPreview>& cx) { show_history_notice(v, "Saved", cx); });
  f.cx.advance_clock(2499ms);
  EXPECT_EQ(f.v().notice_text, "Saved");
  f.cx.advance_clock(1ms);
  EXPECT_FALSE(f.v().notice_text);

  f.update([](ClipboardPreview& v, Context<ClipboardPreview>& cx) { show_history_notice(v, "first", cx); });
  f.cx.advance_clock(2s);
  f.update([](ClipboardPreview& v, Context<ClipboardPreview>& cx) { show_history_notice(v, "second", cx); });
  f.cx.advance_clock(1s);
  EXPECT_EQ(f.v().notice_text, "second");  // the first timer is gone
  f.cx.advance_clock(1500ms);
  EXPECT_FALSE(f.v().notice_text);
}

TEST(HistoryRemeasure, OneFlushPerFrameKeepingThePlace) {
  ViewFixture f;
  f.settle();
  f.update([](ClipboardPreview& v, Context<ClipboardPreview>&) { v.list_state.scroll_to({2, 6}); });
  ASSERT_TRUE(f.v().list_state.item_height(3));
  f.view.update(f.cx.app(), [&](ClipboardPreview& v, Context<ClipboardPreview>& cx) {
    remeasure_history_row(v, "id-3", f.window, cx);
    remeasure_history_row(v, "id-4", f.window, cx);
    EXPECT_TRUE(v.remeasure_pending);
    EXPECT_EQ(v.remeasure_ids.size(), 2u);
  });
  f.cx.run_until_parked();
  f.cx.advance_clock(kFrameInterval);  // the next frame
  EXPECT_FALSE(f.v().remeasure_pending);
  EXPECT_TRUE(f.v().remeasure_ids.empty());
  EXPECT_EQ(f.v().list_state.logical_scroll_top(), (ListOffset{2, 6}));
}

}  // namespace
}  // namespace vantrell::ui
