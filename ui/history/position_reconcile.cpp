#include "ui/history/position_reconcile.h"

#include <algorithm>
#include <unordered_map>

#include "core/base/blake3.h"
#include "core/json/json_writer.h"

namespace vantrell::ui {

namespace {

// First position of each id.
std::unordered_map<std::string_view, std::size_t> positions(std::span<const std::string> ids) {
  std::unordered_map<std::string_view, std::size_t> out;
  out.reserve(ids.size());
  for (std::size_t i = 0; i < ids.size(); ++i) out.try_emplace(ids[i], i);
  return out;
}

// The nearest old row from `start` onwards, then from start - 1 back, that
// survives: its new position.
std::optional<std::size_t> nearest_survivor(std::span<const std::string> old_ids,
                                            const std::unordered_map<std::string_view, std::size_t>& in_new,
                                            std::size_t start) {
  for (std::size_t i = start; i < old_ids.size(); ++i) {
    if (auto it = in_new.find(old_ids[i]); it != in_new.end()) return it->second;
  }
  for (std::size_t i = std::min(start, old_ids.size()); i-- > 0;) {
    if (auto it = in_new.find(old_ids[i]); it != in_new.end()) return it->second;
  }
  return std::nullopt;
}

}  // namespace

ScrollAnchor reconcile_scroll_anchor(std::span<const std::string> old_ids, std::span<const std::string> new_ids,
                                     std::size_t row, float offset) {
  if (new_ids.empty()) return {};
  if (row == 0 && offset <= 0) return {};
  const auto in_new = positions(new_ids);
  const std::size_t i = std::min(row, old_ids.size());
  if (i < old_ids.size()) {
    if (auto it = in_new.find(old_ids[i]); it != in_new.end()) return {it->second, offset};
  }
  if (auto survivor = nearest_survivor(old_ids, in_new, i)) return {*survivor, 0};
  return {std::min(row, new_ids.size() - 1), 0};
}

std::optional<std::size_t> reconcile_selection(std::span<const std::string> old_ids,
                                               std::span<const std::string> new_ids, const std::string& selected) {
  if (new_ids.empty()) return std::nullopt;
  const auto in_new = positions(new_ids);
  if (auto it = in_new.find(selected); it != in_new.end()) return it->second;
  const auto old_at = std::find(old_ids.begin(), old_ids.end(), selected);
  const std::size_t j = old_at == old_ids.end() ? 0 : static_cast<std::size_t>(old_at - old_ids.begin());
  if (auto survivor = nearest_survivor(old_ids, in_new, j)) return survivor;
  return std::min(new_ids.size() - 1, j);
}

std::vector<std::string> history_row_keys(std::span<const PreviewListRow> rows) {
  std::vector<std::string> keys;
  keys.reserve(rows.size());
  for (const PreviewListRow& row : rows) {
    json::Object wrapper;
    wrapper.push_back("item", clip_list_item_to_value(row.item));
    const std::string text = json::json_to_vec(json::Value(std::move(wrapper)));
    const Blake3Digest digest =
        blake3(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    std::string key = row.item.id;
    key.push_back('\x1f');
    key.append(reinterpret_cast<const char*>(digest.data()), digest.size());
    keys.push_back(std::move(key));
  }
  return keys;
}

std::vector<std::string> row_ids(std::span<const PreviewListRow> rows) {
  std::vector<std::string> ids;
  ids.reserve(rows.size());
  for (const PreviewListRow& row : rows) ids.push_back(row.item.id);
  return ids;
}

}  // namespace vantrell::ui
