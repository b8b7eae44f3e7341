#include "core/windows/host/ole_drag_by_ids.h"

#include <gtest/gtest.h>

#include <future>

#include "core/json/json_reader.h"
#include "core/json/json_writer.h"
#include "core/model/clip_record_builders.h"
#include "core/store/history_records.h"
#include "core/windows/host/windows_host_fixture.h"

namespace vantrell {
namespace {

class OleDragByIdsTest : public ::testing::Test {
 protected:
  OleDragByIdsTest() {
    auto state = lock_host_state(*windows_.host().shared);
    state->parts.put(std::make_shared<ExternalDragSlot>());
  }
  const Host& host() { return windows_.host(); }
  std::string insert(std::string_view text) {
    ClipRecord record = new_text_record(text, "notepad.exe");
    auto store = store_handle(*host().shared).lock();
    EXPECT_TRUE(insert_clip_records(*store, {record}).has_value());
    return record.id;
  }
  Result<json::Value> drag(std::string_view body) { return begin_ole_drag_by_ids(host(), *json::json_from_slice(body)); }
  static std::string text_of(const Result<json::Value>& reply) {
    return reply ? json::json_to_vec(*reply) : "error: " + reply.error().message;
  }
  bool in_progress() {
    auto state = lock_host_state(*host().shared);
    return state->parts.find<ExternalDragSlot>()->drag_in_progress;
  }

  testing::WindowsHost windows_;
};

TEST_F(OleDragByIdsTest, NothingToDragIsNotAnError) {
  for (std::string_view body : {R"({})", R"({"ids": []})", R"({"ids": ["missing"]})", R"([1])"}) {
    EXPECT_EQ(text_of(drag(body)), R"({"ok":true,"started":false})") << body;
  }
  EXPECT_FALSE(in_progress());
}

TEST_F(OleDragByIdsTest, TheInstalledStarterGetsTheItemsAndOneDragRunsAtATime) {
  const std::string first = insert("one");
  const std::string second = insert("two");
  std::promise<void> entered;
  std::promise<void> finish;
  std::shared_future<void> finished = finish.get_future().share();
  std::vector<DragContent> dragged;
  set_external_drag_handler(host(), [&](const DragContent& content) -> TextResult {
    dragged.push_back(content);
    if (dragged.size() == 1) {
      entered.set_value();
      finished.wait();
    }
    return {};
  });
  const std::string body = R"({"ids": [")" + first + R"(", ")" + second + R"("]})";
  auto running = std::async(std::launch::async, [&] { return drag(body); });
  entered.get_future().wait();
  EXPECT_EQ(text_of(drag(body)), std::string("error: ") + std::string(kClipboardDragInProgress));
  finish.set_value();
  EXPECT_EQ(text_of(running.get()), R"({"ok":true,"started":true,"count":2})");
  EXPECT_FALSE(in_progress());
  ASSERT_EQ(dragged.size(), 1u);
  EXPECT_NE(dragged.front().text.find("one"), std::string::npos);
  EXPECT_NE(dragged.front().text.find("two"), std::string::npos);
  EXPECT_GE(windows_.fifo_resets(), 1);

  // A failing starter is the request's error, and the drag is over.
  set_external_drag_handler(host(), [](const DragContent&) -> TextResult { return std::unexpected("refused"); });
  EXPECT_EQ(text_of(drag(body)), "error: refused");
  EXPECT_FALSE(in_progress());
}

TEST_F(OleDragByIdsTest, HeadlessWithoutAStarterSkipsTheDrag) {
  const std::string id = insert("one");
  windows_.desktop().desktop().system->environment().set("VANTRELL_LISKER_HEADLESS", "1");
  EXPECT_EQ(text_of(drag(R"({"ids": [")" + id + R"("]})")), R"({"ok":true,"started":false,"count":1})");
}

}  // namespace
}  // namespace vantrell
