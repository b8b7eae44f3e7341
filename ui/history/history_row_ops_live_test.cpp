// The row operations on the real host: a temporary data root, the
// simulated desktop with another program's window in front of the user.
#include <gtest/gtest.h>

#include "core/host/host_test_support.h"
#include "core/input/active_window.h"
#include "core/paste/host/paste_host_registration.h"
#include "core/paste/host/surface_command_queue.h"
#include "core/requests/history_items.h"
#include "core/requests/history_page.h"
#include "core/requests/paste_requests.h"
#include "core/store/history_records.h"
#include "core/store/store_test_support.h"
#include "core/windows/host/host_window_services.h"
#include "platform/clipboard.h"
#include "platform/sim/sim_session.h"
#include "ui/framework/desktop_window_host.h"
#include "ui/framework/test_app.h"
#include "ui/history/history_item_command.h"
#include "ui/history/history_page.h"
#include "ui/history/live_history_host.h"
#include "ui/history/view.h"

namespace vantrell::ui {
namespace {

using platform::sim::ReceivedInput;
using platform::sim::SimSession;

constexpr std::int64_t kNowMs = 1'715'000'000'000;
const std::vector<std::string> kCtrlV = {"+17", "+86", "-86", "-17"};

class HistoryRowOpsLive : public vantrell::testing::HostTest {
 protected:
  HistoryRowOpsLive() {
    HostRegistrations registrations;
    register_paste_host(registrations);
    register_paste_requests(registrations);
    register_host_windows(registrations);
    register_history_pages(registrations, std::make_shared<const HistoryPageServices>());
    register_history_item_requests(registrations);
    host_ = open(std::move(registrations));
    insert({{"a", "first"}, {"b", "second"}, {"c", "third"}});

    const std::uint32_t pid = sim_.session->create_program("C:\\apps\\editor.exe");
    platform::sim::ProgramWindowSpec spec;
    spec.pid = pid;
    editor_ = sim_.session->create_program_window(spec);
    sim_.session->user_activate(editor_);

    WindowOptions options;
    options.default_size = {420, 640};
    window_ = &cx_.open_window<ClipboardPreview>(options, [&](Window& w, App& app) {
      view_ = new_history_view(app, w, *parse_design_tokens(builtin_design_tokens_document()),
                               make_live_history_host(clone_host_handle(host_)), {});
      return view_;
    });
    cx_.advance_clock(kSearchDebounce);
    cx_.run_until_parked();
    // The history window is shown and registered; the editor is where the
    // user worked before.
    surfaces([&](SurfaceCommandState& s) {
      s.windows.clipboard = window_->native_handle();
      s.flags.clipboard_shown = true;
      s.command_instance_id = "session-1";
      s.remembered_paste_target = PasteTarget{editor_, pid};
    });
  }

  void insert(std::vector<std::pair<std::string, std::string>> items) {
    std::vector<ClipRecord> records;
    std::int64_t at = kNowMs;
    for (auto& [id, text] : items) {
      ClipRecord record = vantrell::testing::text_record(id, at);
      record.body_text = text;
      records.push_back(std::move(record));
      at -= 1000;
    }
    auto store = store_handle(*host_.shared).lock();
    ASSERT_TRUE(insert_clip_records(*store, records).has_value());
  }

  template <class F>
  void surfaces(F f) {
    auto state = lock_host_state(*host_.shared);
    SurfaceCommandState* s = state->parts.find<SurfaceCommandState>();
    ASSERT_NE(s, nullptr);
    f(*s);
  }

  void select(std::vector<std::string> ids) {
    view_.update(cx_.app(), [&](ClipboardPreview& p, Context<ClipboardPreview>&) {
      p.selected_id = ids.front();
      p.selected_ids = ids;
    });
    cx_.run_until_parked();
  }
  void run(std::string_view op) {
    view_.update(cx_.app(), [&](ClipboardPreview& p, Context<ClipboardPreview>& vcx) {
      run_selected_item_command(p, op, std::nullopt, vcx);
    });
    cx_.run_until_parked();
  }

  std::vector<std::string> editor_keys() {
    std::vector<std::string> out;
    for (const ReceivedInput& in : sim_.session->received_input(editor_)) {
      if (in.kind == ReceivedInput::Kind::Key) out.push_back(std::string(in.down ? "+" : "-") + std::to_string(in.vk));
    }
    return out;
  }
  std::vector<std::byte> clipboard_text() {
    for (const auto& item : sim_.session->clipboard_contents()) {
      if (item.format == platform::kCfUnicodeText) return item.bytes;
    }
    return {};
  }
  const ClipboardPreview& v() { return view_.read(cx_.app()); }

  Host host_;
  platform::Hwnd editor_ = 0;
  TestAppContext cx_{std::make_shared<DesktopWindowHost>(sim_.session, sim_.session, sim_.session)};
  Window* window_ = nullptr;
  Entity<ClipboardPreview> view_;
};

TEST_F(HistoryRowOpsLive, EnterPastesTheSelectedRowIntoTheWindowInFront) {
  ASSERT_EQ(v().rows().size(), 3u);
  select({"b"});
  view_.update(cx_.app(), [&](ClipboardPreview& p, Context<ClipboardPreview>&) { p.focus_handle.focus(*window_); });
  ASSERT_TRUE(cx_.simulate_keystrokes(*window_, "enter"));
  EXPECT_FALSE(v().status_text) << *v().status_text;
  EXPECT_EQ(clipboard_text(), SimSession::unicode_text_bytes("second"));
  EXPECT_EQ(editor_keys(), kCtrlV);
}

TEST_F(HistoryRowOpsLive, AWindowTheHostDoesNotManagePastesIntoTheLastProgramInFront) {
  // The program shows its root window itself: no registered window, no
  // remembered target; the foreground tracking saw the editor last.
  surfaces([](SurfaceCommandState& s) {
    s.windows.clipboard = 0;
    s.flags.clipboard_shown = false;
    s.remembered_paste_target.reset();
  });
  active_window_tracker().on_event(platform::kEventSystemForeground, editor_);
  active_window_tracker().on_event(platform::kEventSystemForeground, window_->native_handle());
  select({"a"});
  run("paste");
  EXPECT_FALSE(v().status_text) << *v().status_text;
  EXPECT_EQ(clipboard_text(), SimSession::unicode_text_bytes("first"));
  EXPECT_EQ(editor_keys(), kCtrlV);
}

TEST_F(HistoryRowOpsLive, TwoSelectedRowsPasteInSelectionOrder) {
  select({"c", "a"});
  run("paste");
  EXPECT_FALSE(v().status_text) << *v().status_text;
  EXPECT_EQ(clipboard_text(), SimSession::unicode_text_bytes("third\r\nfirst"));
  EXPECT_EQ(editor_keys(), kCtrlV);
}

TEST_F(HistoryRowOpsLive, CopyLeavesTheItemOnTheClipboardWithoutKeys) {
  select({"a"});
  run("copy");
  EXPECT_FALSE(v().status_text) << *v().status_text;
  EXPECT_EQ(clipboard_text(), SimSession::unicode_text_bytes("first"));
  EXPECT_TRUE(editor_keys().empty());
}

TEST_F(HistoryRowOpsLive, AStaleInputSessionShowsTheHostsMessageAndPastesNothing) {
  select({"a"});
  // The window lost activation between the choice and the paste.
  view_.update(cx_.app(), [&](ClipboardPreview& p, Context<ClipboardPreview>& vcx) {
    run_selected_item_command(p, "paste", std::nullopt, vcx);
    surfaces([](SurfaceCommandState& s) { s.command_instance_id = "session-2"; });
  });
  cx_.run_until_parked();
  EXPECT_EQ(v().status_text, std::string(kStalePasteSession));
  EXPECT_TRUE(editor_keys().empty());
  EXPECT_TRUE(clipboard_text().empty());
  // A hidden window refuses at once.
  surfaces([](SurfaceCommandState& s) { s.flags.clipboard_shown = false; });
  run("copy");
  EXPECT_EQ(v().status_text, std::string(kStaleActionSession));
}

TEST_F(HistoryRowOpsLive, PinTogglesAndRequeries70msLater) {
  select({"c"});
  run("pin");
  EXPECT_FALSE(v().status_text) << *v().status_text;
  EXPECT_EQ(v().rows().size(), 3u);
  cx_.advance_clock(kSearchDebounce);
  cx_.run_until_parked();
  // Pinned items have a tab of their own.
  ASSERT_EQ(v().rows().size(), 2u);
  EXPECT_EQ(v().rows()[0].item.id, "a");
  EXPECT_EQ(v().rows()[1].item.id, "b");
}

TEST_F(HistoryRowOpsLive, DeleteRemovesTheRowAndTheItem) {
  select({"b"});
  run("delete");
  ASSERT_EQ(v().rows().size(), 2u);
  EXPECT_EQ(v().rows()[0].item.id, "a");
  EXPECT_EQ(v().rows()[1].item.id, "c");
  EXPECT_EQ(v().selected_id, "c");
  cx_.advance_clock(kSearchDebounce);
  cx_.run_until_parked();
  EXPECT_EQ(v().rows().size(), 2u);
}

}  // namespace
}  // namespace vantrell::ui
