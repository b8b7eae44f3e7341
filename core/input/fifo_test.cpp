#include "core/input/fifo.h"

#include <gtest/gtest.h>

namespace vantrell {
namespace {

QueueEntry entry(std::string id, std::int64_t seconds, bool pinned = false, std::uint32_t nanos = 0) {
  return {std::move(id), UtcDateTime{seconds, nanos}, 0, pinned};
}

TEST(Fifo, QueueFromAnchorFollowsGapsCountAndPins) {
  // Newest first.
  const std::vector<QueueEntry> entries{entry("e", 120), entry("d", 118), entry("p", 117, true),
                                        entry("c", 116), entry("b", 112), entry("a", 110)};
  using Ids = std::vector<std::string>;
  EXPECT_EQ(fifo_queue_view(entries, "e", 3, 10, true), (Ids{"c", "d", "e"}));
  EXPECT_EQ(fifo_queue_view(entries, "e", 3, 10, false), (Ids{"c", "p", "d", "e"}));
  EXPECT_EQ(fifo_queue_view(entries, "e", 3, 1, true), (Ids{"e"}));
  EXPECT_EQ(fifo_queue_view(entries, "e", 3, 2, true), (Ids{"d", "e"}));
  EXPECT_EQ(fifo_queue_view(entries, "x", 3, 10, true), Ids{});
  EXPECT_EQ(fifo_queue_view(entries, "c", 3, 10, true), (Ids{"c"}));  // 4 s hole
  const std::vector<QueueEntry> fractional{entry("n", 10, false, 500), entry("o", 7)};
  EXPECT_EQ(fifo_queue_view(fractional, "n", 3, 10, true), Ids{"n"});  // 3.5 s > 3 s

  std::vector<QueueEntry> many;
  for (int i = 0; i < 90; ++i) many.push_back(entry(std::to_string(i), 1000 - i));
  EXPECT_EQ(fifo_queue_view(many, "0", 5, 80, true).size(), 50u);
}

TEST(Fifo, VisibleOrderPreviewAndStatus) {
  std::vector<QueueEntry> entries{entry("b", 5), entry(" ", 1), entry("a", 5), entry("c", 2)};
  entries[0].order = 2;
  entries[2].order = 1;
  EXPECT_EQ(fifo_queue_from_visible(entries), (std::vector<std::string>{"c", "a", "b"}));

  EXPECT_EQ(one_line_preview("\r\n", " two\nlines ", "x"), "two lines");
  EXPECT_EQ(one_line_preview("", "", ""), std::nullopt);
  const std::string long_text = std::string(35, 'a') + "文字";
  EXPECT_EQ(one_line_preview(long_text, "", ""), std::string(35, 'a') + "文…");
  EXPECT_EQ(one_line_preview(std::string(36, 'a'), "", ""), std::string(36, 'a'));

  EXPECT_EQ(fifo_status_text(3, 7, "…", " ", true), "3/7 · 下一项：… · Alt+` 粘贴 · Esc 取消");
  EXPECT_EQ(fifo_status_text(1, 2, "hello", "Ctrl+Q", false), "1/2 · Next: hello · Ctrl+Q to paste · Esc to cancel");
}

}  // namespace
}  // namespace vantrell
