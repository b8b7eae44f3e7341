#include "ui/toolkit/list_reconcile.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>

namespace vantrell::ui {

namespace {

struct Pair {
  std::size_t old_pos;
  std::size_t new_pos;
};

// The longest run of pairs whose old positions strictly increase (the pairs
// come in increasing new position), by the patience method.
std::vector<Pair> stable_rows(const std::vector<Pair>& pairs) {
  std::vector<std::size_t> tails;  // index into pairs of the best end of each length
  std::vector<std::ptrdiff_t> previous(pairs.size(), -1);
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    auto at = std::lower_bound(tails.begin(), tails.end(), pairs[i].old_pos,
                               [&](std::size_t t, std::size_t old_pos) { return pairs[t].old_pos < old_pos; });
    if (at != tails.begin()) previous[i] = static_cast<std::ptrdiff_t>(*(at - 1));
    if (at == tails.end()) {
      tails.push_back(i);
    } else {
      *at = i;
    }
  }
  std::vector<Pair> out;
  for (std::ptrdiff_t i = tails.empty() ? -1 : static_cast<std::ptrdiff_t>(tails.back()); i >= 0; i = previous[i]) {
    out.push_back(pairs[static_cast<std::size_t>(i)]);
  }
  std::reverse(out.begin(), out.end());
  return out;
}

// One open-addressing table over the keys of both lists, with small slots
// (positions, not keys) so that a long list's table stays in cache: each
// key is hashed once, and duplicates on either side show on insertion.
class KeyTable {
 public:
  static constexpr std::uint32_t kNone = UINT32_MAX;
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t old_pos = kNone;
    std::uint32_t new_pos = kNone;
  };

  // The slots live in `scratch`, kept by the caller across reloads so that
  // a long list does not map fresh pages every time.
  KeyTable(std::span<const std::string> old_keys, std::span<const std::string> new_keys, std::vector<Slot>& scratch)
      : old_(old_keys), new_(new_keys), slots_(scratch) {
    slots_.assign(std::bit_ceil(std::max<std::size_t>(16, (old_keys.size() + new_keys.size()) * 3 / 2)), Slot{});
  }

  static std::uint32_t hash_of(std::string_view key) {
    auto hash = static_cast<std::uint32_t>(std::hash<std::string_view>{}(key));
    return hash == 0 ? 1 : hash;  // 0 marks a free slot
  }
  // Asks the cache for the slot a later key will probe first.
  void prefetch(std::uint32_t hash) const { __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]); }

  // The slot of `key` (of hash `hash`); `from_new` and `pos` say where the
  // key itself lies.
  Slot& find_or_insert(std::string_view key, std::uint32_t hash, bool from_new, std::uint32_t pos) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      Slot& slot = slots_[i];
      if (slot.hash == 0) {
        slot.hash = hash;
        (from_new ? slot.new_pos : slot.old_pos) = pos;
        inserted_ = true;
        return slot;
      }
      if (slot.hash == hash && key_of(slot) == key) {
        inserted_ = false;
        return slot;
      }
    }
  }
  bool inserted() const { return inserted_; }

 private:
  std::string_view key_of(const Slot& slot) const {
    return slot.old_pos != kNone ? std::string_view(old_[slot.old_pos]) : std::string_view(new_[slot.new_pos]);
  }
  std::span<const std::string> old_;
  std::span<const std::string> new_;
  std::vector<Slot>& slots_;
  bool inserted_ = false;
};

std::vector<ListSplice> prefix_suffix(std::span<const std::string> o, std::span<const std::string> n) {
  std::size_t k = 0;
  while (k < o.size() && k < n.size() && o[k] == n[k]) ++k;
  std::size_t i = 0;
  while (k + i < o.size() && k + i < n.size() && o[o.size() - 1 - i] == n[n.size() - 1 - i]) ++i;
  return {{k, o.size() - i, n.size() - i - k}};
}

}  // namespace

std::vector<ListSplice> list_splices(std::span<const std::string> old_keys, std::span<const std::string> new_keys) {
  if (std::equal(old_keys.begin(), old_keys.end(), new_keys.begin(), new_keys.end())) return {};
  if (old_keys.size() >= KeyTable::kNone || new_keys.size() >= KeyTable::kNone) return prefix_suffix(old_keys, new_keys);
  // Scratch of the UI thread, reused by every reload.
  thread_local std::vector<KeyTable::Slot> slots;
  thread_local std::vector<std::uint32_t> hashes;
  KeyTable table(old_keys, new_keys, slots);
  // Hashes first, then the table with the slots of the keys a few places
  // ahead already on their way into the cache.
  constexpr std::size_t kAhead = 16;
  hashes.resize(std::max(old_keys.size(), new_keys.size()));
  for (std::size_t i = 0; i < old_keys.size(); ++i) hashes[i] = KeyTable::hash_of(old_keys[i]);
  for (std::size_t i = 0; i < old_keys.size(); ++i) {
    if (i + kAhead < old_keys.size()) table.prefetch(hashes[i + kAhead]);
    table.find_or_insert(old_keys[i], hashes[i], false, static_cast<std::uint32_t>(i));
    if (!table.inserted()) return prefix_suffix(old_keys, new_keys);
  }
  for (std::size_t j = 0; j < new_keys.size(); ++j) hashes[j] = KeyTable::hash_of(new_keys[j]);
  std::vector<Pair> pairs;
  pairs.reserve(new_keys.size());
  for (std::size_t j = 0; j < new_keys.size(); ++j) {
    if (j + kAhead < new_keys.size()) table.prefetch(hashes[j + kAhead]);
    KeyTable::Slot& slot = table.find_or_insert(new_keys[j], hashes[j], true, static_cast<std::uint32_t>(j));
    if (table.inserted()) continue;
    if (slot.new_pos != KeyTable::kNone) return prefix_suffix(old_keys, new_keys);
    slot.new_pos = static_cast<std::uint32_t>(j);
    pairs.push_back({slot.old_pos, j});
  }
  std::vector<Pair> anchors = stable_rows(pairs);
  anchors.push_back({old_keys.size(), new_keys.size()});
  std::vector<ListSplice> splices;
  std::size_t expected_old = 0;
  std::size_t expected_new = 0;
  for (const Pair& a : anchors) {
    if (a.old_pos != expected_old || a.new_pos != expected_new) {
      splices.push_back({expected_old, a.old_pos, a.new_pos - expected_new});
    }
    expected_old = a.old_pos + 1;
    expected_new = a.new_pos + 1;
  }
  return splices;
}

void reconcile_list(ListState& list, std::span<const std::string> old_keys, std::span<const std::string> new_keys) {
  if (list.item_count() != old_keys.size()) {
    list.reset(new_keys.size());
    return;
  }
  list.splice_all(list_splices(old_keys, new_keys));
}

std::optional<std::set<std::string>> delta_change_ids(const json::Value& event, std::string_view rows_key) {
  const json::Object* object = event.as_object();
  if (!object) return std::nullopt;
  const json::Value* op = object->find("op");
  if (!op || !op->as_string() || *op->as_string() != "delta") return std::nullopt;
  const json::Value* rows = object->find(rows_key);
  const json::Value* ids = object->find("ids");
  if (!rows || !rows->as_array() || !ids || !ids->as_array()) return std::nullopt;
  std::set<std::string> out;
  for (const json::Array* list : {rows->as_array(), ids->as_array()}) {
    for (const json::Value& element : *list) {
      const std::string* id = element.as_string();
      if (!id) {
        const json::Object* row = element.as_object();
        const json::Value* field = row ? row->find("id") : nullptr;
        id = field ? field->as_string() : nullptr;
      }
      if (!id) return std::nullopt;
      out.insert(*id);
    }
  }
  return out;
}

}  // namespace vantrell::ui
