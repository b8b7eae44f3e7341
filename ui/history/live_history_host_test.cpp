#include "ui/history/live_history_host.h"

#include <gtest/gtest.h>

#include "core/host/host_test_support.h"
#include "platform/sim/sim_session.h"
#include "ui/framework/desktop_window_host.h"
#include "core/requests/history_page.h"
#include "core/store/history_records.h"
#include "core/store/store_test_support.h"
#include "ui/framework/frame_probe.h"
#include "ui/framework/test_app.h"
#include "ui/history/history_page.h"
#include "ui/history/view.h"

namespace vantrell::ui {
namespace {

constexpr std::int64_t kNowMs = 1'715'000'000'000;

class LiveHistoryHostTest : public vantrell::testing::HostTest {
 protected:
  LiveHistoryHostTest() {
    HostRegistrations registrations;
    register_history_pages(registrations, std::make_shared<const HistoryPageServices>());
    host_ = open(std::move(registrations));
  }

  void insert(std::size_t count) {
    std::vector<ClipRecord> records;
    for (std::size_t n = 0; n < count; ++n) {
      records.push_back(vantrell::testing::text_record("r" + std::to_string(n), kNowMs - static_cast<std::int64_t>(n) * 1000));
    }
    auto store = store_handle(*host_.shared).lock();
    ASSERT_TRUE(insert_clip_records(*store, records).has_value());
  }

  Host host_;
};

TEST_F(LiveHistoryHostTest, PagesComeFromTheHostsSearch) {
  insert(30);
  auto live = make_live_history_host(clone_host_handle(host_));
  auto page = live->request_history_page({}, "", 0, 10);
  ASSERT_TRUE(page) << page.error().message;
  ASSERT_EQ(page->items.size(), 10u);
  EXPECT_EQ(page->items[0].item.id, "r0");
  EXPECT_EQ(page->items[0].preview_text, "text of r0");
  EXPECT_EQ(page->total, 30u);
  EXPECT_TRUE(page->has_more);
  EXPECT_EQ(page->next_skip, 10u);

  page = live->request_history_page({}, "r2", 0, 100);
  ASSERT_TRUE(page) << page.error().message;
  ASSERT_FALSE(page->items.empty());
  for (const auto& row : page->items) EXPECT_NE(row.item.id.find("r2"), std::string::npos) << row.item.id;

  // Settings the host does not serve yet read as empty, not as failures.
  auto config = live->clip_config();
  ASSERT_TRUE(config);
  EXPECT_TRUE(config->is_object());
}

TEST_F(LiveHistoryHostTest, TheWindowListsTheHostsItems) {
  insert(5);
  TestAppContext cx(std::make_shared<DesktopWindowHost>(sim_.session, sim_.session, sim_.session));
  Entity<ClipboardPreview> view;
  WindowOptions options;
  options.default_size = {420, 640};
  Window& window = cx.open_window<ClipboardPreview>(options, [&](Window& w, App& app) {
    view = new_history_view(app, w, *parse_design_tokens(builtin_design_tokens_document()),
                            make_live_history_host(clone_host_handle(host_)), {});
    return view;
  });
  cx.advance_clock(kSearchDebounce);
  cx.run_until_parked();
  ASSERT_EQ(view.read(cx.app()).rows().size(), 5u);
  EXPECT_FALSE(view.read(cx.app()).status_text);
  for (std::string_view id : {"r0", "r4"}) EXPECT_TRUE(element_bounds(window.last_frame(), id)) << id;
}

}  // namespace
}  // namespace vantrell::ui
