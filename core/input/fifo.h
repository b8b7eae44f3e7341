#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/date_time.h"

// What the sequential paste queue shows: which items form the queue, the
// one-line preview of an item and the status line while the queue runs.
namespace vantrell {

struct QueueEntry {
  std::string id;
  UtcDateTime time;
  std::uint32_t order = 0;  // among items of the same time
  bool pinned = false;
};

// The queue that ends with the anchor, oldest first, from entries given
// newest first: older items follow while each is at most `max_gap_seconds`
// older than the one taken before, up to `max_count` (never more than 50).
std::vector<std::string> fifo_queue_view(const std::vector<QueueEntry>& entries, std::string_view anchor_id,
                                         std::uint64_t max_gap_seconds, std::uint64_t max_count, bool skip_pinned);
// The ids that are not blank, ordered by time and then order.
std::vector<std::string> fifo_queue_from_visible(const std::vector<QueueEntry>& entries);
// The first candidate that is not empty once on one line and trimmed, cut to
// 36 characters and "…"; none when all are empty.
std::optional<std::string> one_line_preview(std::string_view first, std::string_view second, std::string_view third);
// "3/7 · 下一项：… · Alt+` 粘贴 · Esc 取消", or its English form.
std::string fifo_status_text(std::size_t position, std::size_t length, std::string_view preview,
                             std::string_view hotkey, bool chinese);

}  // namespace vantrell
