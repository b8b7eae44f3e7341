#include "core/search/favorite_folder_paths.h"

#include <algorithm>
#include <deque>
#include <unordered_set>
#include <utility>

namespace vantrell::search {

namespace {

// The first `max` Unicode scalar values of UTF-8 text.
std::string cut_chars(std::string text, std::size_t max) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (chars == max) {
      text.resize(i);
      return text;
    }
    ++chars;
  }
  return text;
}

}  // namespace

std::unordered_map<std::string, std::string> build_favorite_folder_paths(std::span<const FavorRecord> rows,
                                                                         std::span<const std::string> root_order) {
  std::unordered_map<std::string, const FavorRecord*> by_id;
  for (const FavorRecord& row : rows) by_id[row.id] = &row;  // a later row replaces an earlier one

  std::unordered_map<std::string, std::size_t> order_pos;
  for (std::size_t i = 0; i < root_order.size(); ++i) order_pos.emplace(root_order[i], i);

  std::vector<const FavorRecord*> roots;
  for (const auto& [id, row] : by_id) {
    if (row->is_folder && !row->parent_id) roots.push_back(row);
  }
  std::sort(roots.begin(), roots.end(), [&](const FavorRecord* a, const FavorRecord* b) {
    if (!root_order.empty()) {
      auto pa = order_pos.find(a->id);
      auto pb = order_pos.find(b->id);
      const std::size_t ia = pa == order_pos.end() ? root_order.size() : pa->second;
      const std::size_t ib = pb == order_pos.end() ? root_order.size() : pb->second;
      if (ia != ib) return ia < ib;
    }
    if (a->sub_index != b->sub_index) return a->sub_index < b->sub_index;
    return a->id < b->id;  // bytewise, a prefix first
  });

  std::unordered_map<std::string, std::string> result;
  std::unordered_set<std::string> visited;
  std::deque<std::pair<std::string, std::string>> queue;
  for (const FavorRecord* root : roots) queue.emplace_back(root->id, std::string());

  auto walk = [&] {
    while (!queue.empty()) {
      auto [id, path] = std::move(queue.front());
      queue.pop_front();
      if (!visited.insert(id).second) continue;
      auto found = by_id.find(id);
      if (found == by_id.end()) continue;
      const FavorRecord& row = *found->second;
      if (row.is_folder) {
        std::string own = path.empty() ? row.name : path + " / " + row.name;
        own = cut_chars(std::move(own), kFavoritePathMaxChars);
        for (const std::string& child : row.children) {
          if (!visited.contains(child)) queue.emplace_back(child, own);
        }
      }
      result[id] = std::move(path);
    }
  };
  walk();
  for (const FavorRecord& row : rows) {
    if (visited.contains(row.id)) continue;
    queue.emplace_back(row.id, std::string());
    walk();
  }
  return result;
}

}  // namespace vantrell::search
