#include "core/input/fifo.h"

#include <algorithm>

#include "core/base/text.h"

namespace vantrell {
namespace {

constexpr std::uint64_t kMaxQueue = 50;
constexpr std::size_t kPreviewLength = 36;

// Whether `older` lies more than `max_gap_seconds` before `newer`.
bool gap_exceeds(const UtcDateTime& newer, const UtcDateTime& older, std::uint64_t max_gap_seconds) {
  std::int64_t seconds = newer.unix_seconds - older.unix_seconds;
  std::int64_t nanos = static_cast<std::int64_t>(newer.nanos) - static_cast<std::int64_t>(older.nanos);
  if (nanos < 0) {
    --seconds;
    nanos += 1'000'000'000;
  }
  if (seconds < 0) return false;
  const auto whole = static_cast<std::uint64_t>(seconds);
  return whole > max_gap_seconds || (whole == max_gap_seconds && nanos > 0);
}

}  // namespace

std::vector<std::string> fifo_queue_view(const std::vector<QueueEntry>& entries, std::string_view anchor_id,
                                         std::uint64_t max_gap_seconds, std::uint64_t max_count, bool skip_pinned) {
  const auto anchor = std::ranges::find(entries, anchor_id, &QueueEntry::id);
  if (anchor == entries.end()) return {};
  std::vector<std::string> taken{anchor->id};
  const std::uint64_t limit = std::min(max_count, kMaxQueue);
  const QueueEntry* last = &*anchor;
  for (auto it = anchor + 1; it != entries.end() && taken.size() < limit; ++it) {
    if (skip_pinned && it->pinned) continue;
    if (gap_exceeds(last->time, it->time, max_gap_seconds)) break;
    taken.push_back(it->id);
    last = &*it;
  }
  std::ranges::reverse(taken);
  return taken;
}

std::vector<std::string> fifo_queue_from_visible(const std::vector<QueueEntry>& entries) {
  std::vector<const QueueEntry*> kept;
  for (const QueueEntry& e : entries)
    if (!text::trim(e.id).empty()) kept.push_back(&e);
  std::ranges::stable_sort(kept, [](const QueueEntry* a, const QueueEntry* b) {
    if (a->time.unix_seconds != b->time.unix_seconds) return a->time.unix_seconds < b->time.unix_seconds;
    if (a->time.nanos != b->time.nanos) return a->time.nanos < b->time.nanos;
    return a->order < b->order;
  });
  std::vector<std::string> ids;
  for (const QueueEntry* e : kept) ids.push_back(e->id);
  return ids;
}

std::optional<std::string> one_line_preview(std::string_view first, std::string_view second, std::string_view third) {
  for (std::string_view candidate : {first, second, third}) {
    std::string line(candidate);
    std::ranges::replace(line, '\r', ' ');
    std::ranges::replace(line, '\n', ' ');
    const std::string_view trimmed = text::trim(line);
    if (trimmed.empty()) continue;
    if (text::scalar_count(trimmed) <= kPreviewLength) return std::string(trimmed);
    return std::string(text::take_scalars(trimmed, kPreviewLength)) + "…";
  }
  return std::nullopt;
}

std::string fifo_status_text(std::size_t position, std::size_t length, std::string_view preview,
                             std::string_view hotkey, bool chinese) {
  std::string_view key = text::trim(hotkey);
  if (key.empty()) key = "Alt+`";
  const std::string count = std::to_string(position) + "/" + std::to_string(length);
  if (chinese) return count + " · 下一项：" + std::string(preview) + " · " + std::string(key) + " 粘贴 · Esc 取消";
  return count + " · Next: " + std::string(preview) + " · " + std::string(key) + " to paste · Esc to cancel";
}

}  // namespace vantrell
