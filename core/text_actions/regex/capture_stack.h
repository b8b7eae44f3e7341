#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/text_actions/regex/regex_options.h"

// Persistent capture stacks for the directional executor: every capture is
// an entry appended to one shared list and never changed; a search state
// holds only the newest entry per slot, so going back to a choice point
// needs no undo. Balancing groups pop by pushing entries that refer back to
// older values. Positions are indices into the input in UTF-16 code units.
namespace vantrell::text_actions {

inline constexpr std::string_view kInvalidCaptureRange = "平衡组产生无效捕获范围，已停止替换。";

using EntryIndex = std::uint32_t;
using CaptureTop = std::optional<EntryIndex>;

struct CaptureEntry {
  std::optional<EntryIndex> parent;
  std::optional<EntryIndex> skip;
  std::int64_t start = 0;
  std::int64_t length = 0;
  std::uint32_t depth = 1;
};

struct CaptureStore {
  std::vector<CaptureEntry> entries;
  // Per character boundary of the searched text: (index in the input,
  // byte offset in the searched text); offsets descend for a reversed text.
  std::vector<std::pair<std::int64_t, std::size_t>> positions;
  bool descending = false;
};

// The position table of `searched`; `reversed` when it is the input
// reversed by characters.
void build_position_table(CaptureStore& store, std::string_view searched, bool reversed);

void push_capture(CaptureStore& store, CaptureTop& top, std::int64_t start, std::int64_t length);
std::expected<std::int64_t, RegexFailure> resolve_endpoint(const CaptureStore& store, EntryIndex entry,
                                                           std::int64_t endpoint);
std::int64_t char_index_of(const CaptureStore& store, std::size_t offset);
// (smaller, larger) byte offsets of a capture.
std::expected<std::pair<std::size_t, std::size_t>, RegexFailure> byte_range_of(const CaptureStore& store,
                                                                                std::int64_t start,
                                                                                std::int64_t length);
// The slot's current capture (start, length), none when it has none.
std::expected<std::optional<std::pair<std::int64_t, std::int64_t>>, RegexFailure> current_capture(
    const CaptureStore& store, CaptureTop top);
// Pops `pop`'s newest capture for a balancing group that ran from byte b to
// byte c and records the interval in `capture` when present. False when the
// pop slot has no capture.
std::expected<bool, RegexFailure> balancing_pop(CaptureStore& store, CaptureTop& pop, CaptureTop* capture,
                                                std::size_t b, std::size_t c);
// The byte range of a slot's final capture after replaying its stack, none
// when it did not capture.
std::expected<std::optional<std::pair<std::size_t, std::size_t>>, RegexFailure> final_group_capture(
    const CaptureStore& store, CaptureTop top);

}  // namespace vantrell::text_actions
