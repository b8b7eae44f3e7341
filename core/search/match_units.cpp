#include "core/search/match_units.h"

#include <algorithm>
#include <unordered_set>

#include "core/base/text.h"
#include "core/search/pinyin_match.h"
#include "core/search/unicode_forms.h"

namespace vantrell::search {
namespace {

constexpr std::size_t kNoUnit = static_cast<std::size_t>(-1);
constexpr std::uint32_t kMaxSkipped = 4;
// The first query unit of a near sequence lies within this many text units;
// each next one at most kNearStep units after the previous.
constexpr std::size_t kNearFirstWindow = 65;
constexpr std::size_t kNearStep = 4;

// Common prefix of a unit's text and the query from `from`.
std::size_t lcp(std::u16string_view unit, std::u16string_view query, std::size_t from) {
  std::size_t c = 0;
  while (c < unit.size() && from + c < query.size() && unit[c] == query[from + c]) ++c;
  return c;
}

struct ListSource {
  const std::vector<MatchUnit>& units;
  std::size_t first() const { return units.empty() ? kNoUnit : 0; }
  std::size_t next(std::size_t i) const { return i + 1 < units.size() ? i + 1 : kNoUnit; }
  std::u16string_view text(std::size_t i, MatchUnit&) const { return units[i].view(); }
  std::uint32_t position(std::size_t i) const { return units[i].position; }
  std::uint32_t answer(std::size_t i) const { return static_cast<std::uint32_t>(i); }
};

// Units read straight from the text; a unit is named by its position.
struct TextSource {
  std::u16string_view text_units;
  std::size_t skip_blank(std::size_t j) const {
    while (j < text_units.size() && is_white_space_unit(text_units[j])) ++j;
    return j < text_units.size() ? j : kNoUnit;
  }
  std::size_t first() const { return skip_blank(0); }
  std::size_t next(std::size_t i) const {
    std::size_t w = 1;
    decode_at(text_units, i, w);
    return skip_blank(i + w);
  }
  std::u16string_view text(std::size_t i, MatchUnit& scratch) const {
    std::size_t w = 1;
    scratch = match_unit_at(text_units, i, w);
    return scratch.view();
  }
  std::uint32_t position(std::size_t i) const { return static_cast<std::uint32_t>(i); }
  std::uint32_t answer(std::size_t i) const { return static_cast<std::uint32_t>(i); }
};

// Units prepared once: a unit is named by its index.
struct JoinedSource {
  const UnitString& units;
  std::size_t first() const { return units.ends.empty() ? kNoUnit : 0; }
  std::size_t next(std::size_t i) const { return i + 1 < units.ends.size() ? i + 1 : kNoUnit; }
  std::u16string_view text(std::size_t i, MatchUnit&) const {
    const std::size_t start = i == 0 ? 0 : units.ends[i - 1];
    return std::u16string_view(units.joined).substr(start, units.ends[i] - start);
  }
  std::uint32_t position(std::size_t i) const { return static_cast<std::uint32_t>(i); }
  std::uint32_t answer(std::size_t i) const { return static_cast<std::uint32_t>(i); }
};

template <typename Source>
std::optional<UnitSpan> unit_chain(const Source& source, std::u16string_view query) {
  if (query.empty()) return std::nullopt;
  MatchUnit scratch;
  for (std::size_t s = source.first(); s != kNoUnit; s = source.next(s)) {
    std::size_t q = 0;
    std::size_t last = kNoUnit;
    std::size_t i = s;
    while (true) {
      const std::size_t c = lcp(source.text(i, scratch), query, q);
      if (c == 0) break;
      q += c;
      last = i;
      if (q >= query.size()) break;
      i = source.next(i);
      if (i == kNoUnit) break;
    }
    if (last != kNoUnit && q == query.size()) {
      const std::uint32_t start = source.position(s);
      return UnitSpan{start, source.position(last) - start + 1};
    }
  }
  return std::nullopt;
}

// The states (unit, query units consumed, units skipped) from which no path
// completes: a memo that only saves work, so forgetting a state never changes
// an answer. Kept per unit in a ring of slots sized by the query (a path
// spans at most 5 units per query unit); a unit that lands on a slot in use
// takes it over. Queries so long that the ring would be large use a set of
// the states actually visited, pruned of units no later start can reach.
class FailedStates {
 public:
  explicit FailedStates(std::size_t query_length)
      : per_unit_((query_length + 1) * (kMaxSkipped + 1)),
        words_(((query_length + 1) * (kMaxSkipped + 1) + 63) / 64),
        slots_(5 * (query_length + 2) + 3) {
    if (slots_ * words_ * 64 <= kMaxRingBits) {
      ring_bits_.assign(slots_ * words_, 0);
      tags_.assign(slots_, kNoUnit);
    }
  }
  bool contains(std::size_t i, std::size_t q, std::uint32_t k) const {
    const std::size_t bit = q * (kMaxSkipped + 1) + k;
    if (ring_bits_.empty()) return set_.contains(static_cast<std::uint64_t>(i) * per_unit_ + bit);
    const std::size_t slot = i % slots_;
    if (tags_[slot] != i) return false;
    return (ring_bits_[slot * words_ + bit / 64] >> (bit % 64)) & 1;
  }
  void add(std::size_t i, std::size_t q, std::uint32_t k) {
    const std::size_t bit = q * (kMaxSkipped + 1) + k;
    if (ring_bits_.empty()) {
      set_.insert(static_cast<std::uint64_t>(i) * per_unit_ + bit);
      return;
    }
    const std::size_t slot = i % slots_;
    if (tags_[slot] != i) {
      std::fill_n(ring_bits_.begin() + static_cast<std::ptrdiff_t>(slot * words_), words_, 0);
      tags_[slot] = i;
    }
    ring_bits_[slot * words_ + bit / 64] |= std::uint64_t{1} << (bit % 64);
  }
  void forget_through(std::size_t unit) {
    if (!ring_bits_.empty() || set_.size() < 1024 || set_.size() < 2 * kept_) return;
    std::erase_if(set_, [&](std::uint64_t key) { return key / per_unit_ <= unit; });
    kept_ = set_.size();
  }

 private:
  static constexpr std::size_t kMaxRingBits = std::size_t{1} << 23;  // 1 MiB
  std::size_t per_unit_;
  std::size_t words_;
  std::size_t slots_;
  std::vector<std::uint64_t> ring_bits_;
  std::vector<std::size_t> tags_;
  std::size_t kept_ = 0;
  std::unordered_set<std::uint64_t> set_;
};

template <typename Source>
std::optional<std::vector<std::uint32_t>> unit_subsequence(const Source& source, std::u16string_view query) {
  const std::size_t m = query.size();
  if (m == 0) return std::nullopt;
  struct Frame {
    std::size_t i;
    std::size_t q;
    std::uint32_t k;
    std::uint8_t stage;  // 0 entered, 1 take tried, 2 skip tried
    bool took;
  };
  FailedStates failed(m);
  std::vector<Frame> stack;
  std::vector<std::uint32_t> path;
  MatchUnit scratch;
  for (std::size_t s = source.first(); s != kNoUnit; s = source.next(s)) {
    const std::size_t c0 = lcp(source.text(s, scratch), query, 0);
    if (c0 == 0) continue;
    failed.forget_through(s);
    path.assign(1, source.answer(s));
    stack.clear();
    stack.push_back({source.next(s), c0, 0, 0, false});
    bool result = false;
    while (!stack.empty()) {
      Frame& f = stack.back();
      if (f.stage == 0) {
        if (f.q >= m) {
          result = true;
          stack.pop_back();
          continue;
        }
        if (f.i == kNoUnit || failed.contains(f.i, f.q, f.k)) {
          result = false;
          stack.pop_back();
          continue;
        }
        f.stage = 1;
        const std::size_t c = lcp(source.text(f.i, scratch), query, f.q);
        if (c > 0) {
          f.took = true;
          path.push_back(source.answer(f.i));
          const Frame child{source.next(f.i), f.q + c, 0, 0, false};
          stack.push_back(child);
          continue;
        }
        result = false;
      }
      if (f.stage == 1) {
        if (f.took) {
          if (result) {
            stack.pop_back();
            continue;
          }
          path.pop_back();
        }
        if (f.k < kMaxSkipped) {
          f.stage = 2;
          const Frame child{f.i == kNoUnit ? kNoUnit : source.next(f.i), f.q, f.k + 1, 0, false};
          stack.push_back(child);
          continue;
        }
        failed.add(f.i, f.q, f.k);
        result = false;
        stack.pop_back();
        continue;
      }
      // stage 2: the skip came back
      if (!result) failed.add(f.i, f.q, f.k);
      stack.pop_back();
    }
    if (result) return path;
  }
  return std::nullopt;
}

}  // namespace

std::u16string strip_whitespace_units(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (const char16_t u : text) {
    if (!is_white_space_unit(u)) out.push_back(u);
  }
  return out;
}

std::string strip_whitespace(std::string_view text) {
  return text::utf16_to_utf8(strip_whitespace_units(text::utf8_to_utf16(text)));
}

MatchUnit match_unit_at(std::u16string_view text, std::size_t at, std::size_t& width) {
  MatchUnit unit;
  unit.position = static_cast<std::uint32_t>(at);
  const char32_t c = decode_at(text, at, width);
  if (const PinyinEntry* entry = pinyin_entry(c); entry != nullptr && !entry->primary.empty()) {
    unit.length = static_cast<std::uint8_t>(std::min<std::size_t>(entry->primary.size(), 8));
    std::copy_n(entry->primary.begin(), unit.length, unit.text.begin());
    return unit;
  }
  unit.length = static_cast<std::uint8_t>(lower_units(c, unit.text.data()));
  return unit;
}

std::vector<MatchUnit> build_match_units(std::u16string_view normalized) {
  std::vector<MatchUnit> units;
  for (std::size_t i = 0; i < normalized.size();) {
    std::size_t w = 1;
    if (is_white_space_unit(normalized[i])) {
      ++i;
      continue;
    }
    units.push_back(match_unit_at(normalized, i, w));
    i += w;
  }
  return units;
}

std::optional<UnitSpan> match_unit_chain(const std::vector<MatchUnit>& units, std::u16string_view lowered_query) {
  return unit_chain(ListSource{units}, lowered_query);
}

std::optional<UnitSpan> match_unit_chain_in(std::u16string_view text, std::u16string_view lowered_query) {
  return unit_chain(TextSource{text}, lowered_query);
}

std::optional<std::vector<std::uint32_t>> fuzzy_subsequence_match(const std::vector<MatchUnit>& units,
                                                                  std::u16string_view lowered_query) {
  return unit_subsequence(ListSource{units}, lowered_query);
}

std::optional<std::vector<std::uint32_t>> fuzzy_subsequence_positions(std::u16string_view text,
                                                                     std::u16string_view lowered_query) {
  return unit_subsequence(TextSource{text}, lowered_query);
}

bool units_may_spell(std::u16string_view text, std::u16string_view lowered_query) {
  if (lowered_query.empty()) return false;
  const TextSource source{text};
  MatchUnit scratch;
  std::size_t j = 0;
  for (std::size_t i = source.first(); i != kNoUnit; i = source.next(i)) {
    for (const char16_t u : source.text(i, scratch)) {
      if (u == lowered_query[j] && ++j == lowered_query.size()) return true;
    }
  }
  return false;
}

UnitString build_unit_string(std::u16string_view normalized) {
  UnitString out;
  out.joined.reserve(normalized.size() * 3);
  out.ends.reserve(normalized.size());
  const TextSource source{normalized};
  MatchUnit scratch;
  for (std::size_t i = source.first(); i != kNoUnit; i = source.next(i)) {
    out.joined += source.text(i, scratch);
    out.ends.push_back(static_cast<std::uint32_t>(out.joined.size()));
  }
  out.joined.shrink_to_fit();
  out.ends.shrink_to_fit();
  return out;
}

bool units_may_spell(const UnitString& units, std::u16string_view lowered_query) {
  if (lowered_query.empty()) return false;
  std::size_t j = 0;
  for (const char16_t u : units.joined) {
    if (u == lowered_query[j] && ++j == lowered_query.size()) return true;
  }
  return false;
}

bool has_unit_chain(const UnitString& units, std::u16string_view lowered_query) {
  return unit_chain(JoinedSource{units}, lowered_query).has_value();
}

bool has_fuzzy_subsequence(const UnitString& units, std::u16string_view lowered_query) {
  return unit_subsequence(JoinedSource{units}, lowered_query).has_value();
}

std::optional<std::vector<std::uint32_t>> match_near_sequence(std::u16string_view text, std::u16string_view query) {
  const std::size_t m = query.size();
  if (text.empty() || m == 0) return std::nullopt;
  // No match reaches past unit 64 + 4 * (m - 1), so nothing beyond is read.
  const std::size_t n = std::min(text.size(), kNearStep * m + kNearFirstWindow);
  // Row k can only reach positions k .. 64 + 4k: one byte per such position.
  std::vector<std::size_t> row_start(m + 1, 0);
  for (std::size_t k = 0; k < m; ++k) {
    const std::size_t hi = std::min(n, kNearFirstWindow + kNearStep * k);
    row_start[k + 1] = row_start[k] + (hi > k ? hi - k : 0);
  }
  std::vector<std::uint8_t> reached(row_start[m], 0);
  const auto at = [&](std::size_t k, std::size_t pos) -> std::uint8_t& { return reached[row_start[k] + pos - k]; };
  const auto row_hi = [&](std::size_t k) { return k + (row_start[k + 1] - row_start[k]); };

  bool any = false;
  const char16_t first = fold_upper(query[0]);
  for (std::size_t i = 0; i < row_hi(0); ++i) {
    if (fold_upper(text[i]) == first) at(0, i) = 1, any = true;
  }
  if (!any) return std::nullopt;
  for (std::size_t k = 1; k < m; ++k) {
    any = false;
    const char16_t want = fold_upper(query[k]);
    for (std::size_t i = k - 1; i < row_hi(k - 1); ++i) {
      if (!at(k - 1, i)) continue;
      for (std::size_t j = i + 1; j <= std::min(i + kNearStep, n - 1); ++j) {
        if (j < row_hi(k) && fold_upper(text[j]) == want) at(k, j) = 1, any = true;
      }
    }
    if (!any) return std::nullopt;
  }
  std::vector<std::uint32_t> positions(m);
  std::size_t p = m - 1;
  while (!at(m - 1, p)) ++p;
  positions[m - 1] = static_cast<std::uint32_t>(p);
  for (std::size_t k = m - 1; k > 0; --k) {
    // The predecessor is the smallest reached position of the row before
    // that lies at most four units back.
    std::size_t i = std::max(p >= kNearStep ? p - kNearStep : 0, k - 1);
    while (!at(k - 1, i)) ++i;
    p = i;
    positions[k - 1] = static_cast<std::uint32_t>(p);
  }
  return positions;
}

std::optional<std::vector<std::uint32_t>> match_near_sequence(std::string_view text, std::string_view query) {
  return match_near_sequence(text::utf8_to_utf16(text), text::utf8_to_utf16(query));
}

}  // namespace vantrell::search
