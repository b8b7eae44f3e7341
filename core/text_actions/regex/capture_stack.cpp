#include "core/text_actions/regex/capture_stack.h"

#include <algorithm>

#include "core/base/text.h"

namespace vantrell::text_actions {

namespace {

std::unexpected<RegexFailure> invalid() { return std::unexpected(RegexFailure(kInvalidCaptureRange)); }

bool is_reference(std::int64_t v) { return v < 0 && v != -1 && v != -2; }

}  // namespace

void build_position_table(CaptureStore& store, std::string_view searched, bool reversed) {
  store.positions.clear();
  store.descending = reversed;
  store.positions.reserve(searched.size() + 1);
  // Walk the searched text; each character adds its UTF-16 length.
  std::vector<std::pair<std::size_t, std::int64_t>> forward;  // (byte offset, units up to it)
  forward.reserve(searched.size() + 1);
  std::int64_t units = 0;
  std::size_t pos = 0;
  forward.emplace_back(0, 0);
  while (pos < searched.size()) {
    std::size_t next = pos;
    const auto c = text::decode_utf8_at(searched, next);
    if (!c) next = pos + 1;
    units += (c && *c > 0xFFFF) ? 2 : 1;
    pos = next;
    forward.emplace_back(pos, units);
  }
  if (!reversed) {
    for (const auto& [offset, index] : forward) store.positions.emplace_back(index, offset);
    return;
  }
  // Reversed text: byte offset p of the searched text is input index total - units(p).
  for (auto it = forward.rbegin(); it != forward.rend(); ++it) store.positions.emplace_back(units - it->second, it->first);
}

void push_capture(CaptureStore& store, CaptureTop& top, std::int64_t start, std::int64_t length) {
  CaptureEntry entry;
  entry.parent = top;
  entry.depth = top ? store.entries[*top].depth + 1 : 1;
  entry.start = start;
  entry.length = length;
  const std::uint32_t target = entry.depth & (entry.depth - 1);
  if (target != 0) {
    std::optional<EntryIndex> at = top;
    while (at) {
      const CaptureEntry& e = store.entries[*at];
      if (e.depth == target) break;
      if (e.skip && store.entries[*e.skip].depth >= target) {
        at = e.skip;
      } else {
        at = e.parent;
      }
    }
    entry.skip = at;
  }
  store.entries.push_back(entry);
  top = static_cast<EntryIndex>(store.entries.size() - 1);
}

std::expected<std::int64_t, RegexFailure> resolve_endpoint(const CaptureStore& store, EntryIndex entry,
                                                           std::int64_t endpoint) {
  if (endpoint < 0 || entry >= store.entries.size()) return invalid();
  const std::int64_t want = endpoint / 2;
  if (want >= static_cast<std::int64_t>(store.entries[entry].depth)) return invalid();
  std::optional<EntryIndex> at = entry;
  while (at) {
    const CaptureEntry& e = store.entries[*at];
    if (static_cast<std::int64_t>(e.depth) - 1 == want) {
      const std::int64_t value = endpoint % 2 == 0 ? e.start : e.length;
      if (value < 0) return invalid();
      return value;
    }
    if (e.skip && static_cast<std::int64_t>(store.entries[*e.skip].depth) > want) {
      at = e.skip;
    } else {
      at = e.parent;
    }
  }
  return invalid();
}

namespace {

std::expected<std::int64_t, RegexFailure> resolved(const CaptureStore& store, EntryIndex entry, std::int64_t v) {
  if (v >= 0) return v;
  if (!is_reference(v)) return invalid();
  return resolve_endpoint(store, entry, -v - 3);
}

}  // namespace

std::int64_t char_index_of(const CaptureStore& store, std::size_t offset) {
  const auto& table = store.positions;
  const auto it = store.descending
                      ? std::lower_bound(table.begin(), table.end(), offset,
                                         [](const auto& p, std::size_t o) { return p.second > o; })
                      : std::lower_bound(table.begin(), table.end(), offset,
                                         [](const auto& p, std::size_t o) { return p.second < o; });
  if (it == table.end() || it->second != offset) return 0;  // not a boundary: cannot happen
  return it->first;
}

std::expected<std::pair<std::size_t, std::size_t>, RegexFailure> byte_range_of(const CaptureStore& store,
                                                                                std::int64_t start,
                                                                                std::int64_t length) {
  if (start < 0 || length < 0 || store.positions.empty()) return invalid();
  if (start > INT64_MAX - length) return invalid();
  const std::int64_t end = start + length;
  const auto& table = store.positions;
  const auto find = [&](std::int64_t index) -> std::optional<std::size_t> {
    const auto it = std::lower_bound(table.begin(), table.end(), index,
                                     [](const auto& p, std::int64_t i) { return p.first < i; });
    if (it == table.end() || it->first != index) return std::nullopt;
    return it->second;
  };
  const auto a = find(start);
  const auto b = find(end);
  if (!a || !b) return invalid();
  return std::pair{std::min(*a, *b), std::max(*a, *b)};
}

std::expected<std::optional<std::pair<std::int64_t, std::int64_t>>, RegexFailure> current_capture(
    const CaptureStore& store, CaptureTop top) {
  if (!top) return std::nullopt;
  const CaptureEntry& e = store.entries[*top];
  if (e.length == -2) return std::nullopt;
  auto start = resolved(store, *top, e.start);
  if (!start) return std::unexpected(start.error());
  auto length = resolved(store, *top, e.length);
  if (!length) return std::unexpected(length.error());
  return std::pair{*start, *length};
}

std::expected<bool, RegexFailure> balancing_pop(CaptureStore& store, CaptureTop& pop, CaptureTop* capture,
                                                std::size_t b, std::size_t c) {
  auto popped = current_capture(store, pop);
  if (!popped) return std::unexpected(popped.error());
  if (!*popped) return false;
  const auto [ps, pl] = **popped;
  const std::int64_t pe = ps + pl;
  // The group's span in indices, which run against the byte offsets in a
  // reversed text.
  const std::int64_t cs = std::min(char_index_of(store, b), char_index_of(store, c));
  const std::int64_t ce = std::max(char_index_of(store, b), char_index_of(store, c));
  std::int64_t from = 0;
  std::int64_t to = 0;
  if (cs >= pe) {
    from = pe;
    to = cs;
  } else if (ce <= ps) {
    from = ce;
    to = ps;
  } else {
    from = std::max(cs, ps);
    to = std::min(ce, pe);
  }
  // The capture below the popped one becomes current again.
  const CaptureEntry top_entry = store.entries[*pop];
  std::optional<EntryIndex> below = top_entry.parent;
  if (is_reference(top_entry.start)) {
    // The popped capture was itself a restored older one: go below that one.
    const std::int64_t e = -top_entry.start - 3;
    std::optional<EntryIndex> at = *pop;
    while (at && static_cast<std::int64_t>(store.entries[*at].depth) - 1 != e / 2) at = store.entries[*at].parent;
    if (!at) return std::unexpected(RegexFailure(kInvalidCaptureRange));
    below = store.entries[*at].parent;
  }
  if (!below) {
    push_capture(store, pop, -1, -2);
  } else {
    const CaptureEntry restore = store.entries[*below];
    if (restore.start < 0 || restore.length < 0) {
      push_capture(store, pop, restore.start, restore.length);
    } else {
      const std::int64_t endpoint = 2 * (static_cast<std::int64_t>(restore.depth) - 1);
      push_capture(store, pop, -(endpoint + 3), -(endpoint + 1 + 3));
    }
  }
  if (capture) push_capture(store, *capture, from, to - from);
  return true;
}

std::expected<std::optional<std::pair<std::size_t, std::size_t>>, RegexFailure> final_group_capture(
    const CaptureStore& store, CaptureTop top) {
  if (!top) return std::nullopt;
  std::vector<EntryIndex> chain;
  for (std::optional<EntryIndex> at = top; at; at = store.entries[*at].parent) chain.push_back(*at);
  std::vector<std::int64_t> values;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    for (const std::int64_t v : {store.entries[*it].start, store.entries[*it].length}) {
      if (v >= 0) {
        values.push_back(v);
      } else if (!values.empty()) {
        values.pop_back();
      }
    }
  }
  if (values.size() < 2) return std::nullopt;
  auto range = byte_range_of(store, values[values.size() - 2], values.back());
  if (!range) return std::unexpected(range.error());
  return *range;
}

}  // namespace vantrell::text_actions
