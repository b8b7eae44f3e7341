// Paste, copy and pin on the selection against the fake host: what is
// captured, what is sent, and when a result may still change the view.
#include "ui/history/history_item_command.h"

#include <gtest/gtest.h>

#include "core/json/json_writer.h"
#include "ui/history/history_page.h"
#include "ui/history/history_view_fixture.h"

namespace vantrell::ui {
namespace {

using testing::ViewFixture;

struct Ops : ViewFixture {
  Ops() : ViewFixture(5) {
    settle();
    host->clear_calls();
    host->clear_requests();
  }
  void select(std::vector<std::size_t> rows) {
    update([&](ClipboardPreview& p, Context<ClipboardPreview>&) {
      p.selected_ids.clear();
      for (std::size_t r : rows) p.selected_ids.push_back(p.rows()[r].item.id);
      p.selected_id = p.selected_ids.front();
    });
  }
  // Starts the command without letting its task run.
  void start(std::string_view name) {
    view.update(cx.app(), [&](ClipboardPreview& p, Context<ClipboardPreview>& vcx) {
      run_selected_item_command(p, name, std::nullopt, vcx);
    });
  }
  void run(std::string_view name) {
    start(name);
    cx.run_until_parked();
  }
  std::vector<std::string> sent() {
    std::vector<std::string> out;
    for (const auto& c : host->calls()) out.push_back(c.name + " " + json::json_to_vec(c.params));
    return out;
  }
};

Result<json::Value> failure(std::string text) { return fail(Error::other(std::move(text))); }

TEST(HistoryItemCommand, SendsTheSingleOrTheSelectionForm) {
  struct Case {
    std::string op;
    std::vector<std::size_t> rows;
    std::string want;
  };
  const std::vector<Case> cases = {
      {"paste", {1}, R"(paste_clip_item {"id":"id-1","ids":["id-1"],"sourceHandle":119})"},
      {"paste", {2, 0}, R"(paste_clip_items {"ids":["id-2","id-0"],"mode":"selection","sourceHandle":119})"},
      {"copy", {3, 4}, R"(native_copy_items_request {"id":"id-3","ids":["id-3","id-4"],"sourceHandle":119})"},
  };
  for (const Case& c : cases) {
    Ops f;
    f.select(c.rows);
    f.run(c.op);
    ASSERT_EQ(f.sent().size(), 2u) << c.want;  // the capture, then the call
    EXPECT_EQ(f.sent()[1], c.want);
  }
  // One selected id that is not the current row: the current row is "id".
  Ops f;
  f.update([](ClipboardPreview& p, Context<ClipboardPreview>&) {
    p.selected_id = "id-0";
    p.selected_ids = {"id-4"};
  });
  f.run("paste");
  EXPECT_EQ(f.sent().back(), R"(paste_clip_item {"id":"id-0","ids":["id-4"],"sourceHandle":119})");
}

TEST(HistoryItemCommand, PinOverThreeStopsAtTheFailureAndDoesNotRequery) {
  Ops f;
  f.host->reply = [](const std::string& name, const json::Value& params) -> Result<json::Value> {
    if (name == "clip.items.pin.toggle" && json::json_to_vec(params) == R"({"id":"id-1"})") return failure("pin failed");
    return json::Value(json::Object());
  };
  f.select({0, 1, 2});
  f.run("pin");
  EXPECT_EQ(f.sent(), (std::vector<std::string>{R"(clip.items.pin.toggle {"id":"id-0"})",
                                                R"(clip.items.pin.toggle {"id":"id-1"})"}));
  EXPECT_EQ(f.v().status_text, "pin failed");
  f.settle();
  EXPECT_TRUE(f.host->requests().empty());
}

TEST(HistoryItemCommand, ASuccessfulPinClearsTheErrorAndRequeries70msLater) {
  Ops f;
  f.update([](ClipboardPreview& p, Context<ClipboardPreview>&) { p.status_text = "old failure"; });
  f.run("pin");
  EXPECT_FALSE(f.v().status_text);
  f.cx.advance_clock(std::chrono::milliseconds(69));
  f.cx.run_until_parked();
  EXPECT_TRUE(f.host->requests().empty());
  f.settle();
  EXPECT_EQ(f.host->requests().size(), 1u);
  // Copy and paste only clear the error.
  f.host->clear_requests();
  f.update([](ClipboardPreview& p, Context<ClipboardPreview>&) { p.status_text = "old failure"; });
  f.run("copy");
  f.settle();
  EXPECT_FALSE(f.v().status_text);
  EXPECT_TRUE(f.host->requests().empty());
}

TEST(HistoryItemCommand, ACaptureFailureShowsItsTextAndSendsNothing) {
  Ops f;
  f.host->paste_capture_error = "剪贴板输入会话已失效，已停止粘贴。";
  f.run("paste");
  EXPECT_EQ(f.v().status_text, "剪贴板输入会话已失效，已停止粘贴。");
  EXPECT_EQ(f.host->call_names(), (std::vector<std::string>{"prepare_clipboard_paste_target"}));
  f.host->copy_capture_error = "剪贴板操作会话已失效，已停止复制。";
  f.run("copy");
  EXPECT_EQ(f.v().status_text, "剪贴板操作会话已失效，已停止复制。");
  EXPECT_EQ(f.host->call_names().back(), "capture_clipboard_action_request");
}

TEST(HistoryItemCommand, StaleResultsAreDropped) {
  struct Case {
    std::string what;
    std::function<void(ClipboardPreview&, Context<ClipboardPreview>&)> meanwhile;
    std::optional<std::string> want;
  };
  const std::vector<Case> cases = {
      {"nothing happened", [](ClipboardPreview&, Context<ClipboardPreview>&) {}, "boom"},
      {"an error line appeared", [](ClipboardPreview& p, Context<ClipboardPreview>&) { p.status_text = "newer"; },
       "newer"},
      {"a new search started",
       [](ClipboardPreview& p, Context<ClipboardPreview>& vcx) { run_history_search(p, kSearchDebounce, vcx); },
       std::nullopt},
      {"another operation started", [](ClipboardPreview& p, Context<ClipboardPreview>&) { ++p.item_command_seq; },
       std::nullopt},
      {"the favourites page opened", [](ClipboardPreview& p, Context<ClipboardPreview>&) { p.favorites_tab_active = true; },
       std::nullopt},
  };
  for (const Case& c : cases) {
    Ops f;
    f.host->reply = [](const std::string&, const json::Value&) { return failure("boom"); };
    f.start("paste");
    f.view.update(f.cx.app(), [&](ClipboardPreview& p, Context<ClipboardPreview>& vcx) { c.meanwhile(p, vcx); });
    f.cx.run_until_parked();
    EXPECT_EQ(f.v().status_text, c.want) << c.what;
    EXPECT_EQ(f.host->call_names().size(), 2u) << c.what;  // the paste itself still happened
  }
}

TEST(HistoryItemCommand, IgnoredWhileAQueryIsInFlightAndPasteWhileLoading) {
  Ops f;
  f.update([](ClipboardPreview& p, Context<ClipboardPreview>& vcx) { run_history_search(p, kSearchDebounce, vcx); });
  for (auto op : {"paste", "copy", "pin", "delete"}) f.run(op);
  EXPECT_TRUE(f.host->call_names().empty());
  f.settle();
  // Loading although no query counts as in flight: only paste waits.
  f.update([](ClipboardPreview& p, Context<ClipboardPreview>&) { p.loading = true; });
  for (auto op : {"paste", "copy", "pin"}) f.run(op);
  EXPECT_EQ(f.host->call_names(), (std::vector<std::string>{"capture_clipboard_action_request",
                                                            "native_copy_items_request", "clip.items.pin.toggle"}));
}

TEST(HistoryItemCommand, SelectedIdsFallBackToTheCurrentRow) {
  ClipboardPreview p;
  p.selected_id = "a";
  EXPECT_EQ(selected_history_ids(p), (std::vector<std::string>{"a"}));
  p.selected_ids = {"b", "c"};
  EXPECT_EQ(selected_history_ids(p), (std::vector<std::string>{"b", "c"}));
  p.selected_id.clear();
  p.selected_ids.clear();
  EXPECT_TRUE(selected_history_ids(p).empty());
}

}  // namespace
}  // namespace vantrell::ui
