#include "core/storage_core/items/favorite_graph.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/storage_core/items/item_reads.h"

namespace vantrell {

namespace {

}  // namespace

Result<void> validate_favorite_graph(SqlConnection& connection) {
  VANTRELL_ASSIGN_OR_RETURN(auto rows, list_item_rows(connection, kFavoriteScope));

  std::unordered_map<std::string_view, std::size_t> index;
  for (std::size_t i = 0; i < rows.size(); ++i) index.emplace(rows[i].id, i);

  for (const ItemRow& row : rows) {
    if (row.owner_parent_id) {
      auto owner = index.find(*row.owner_parent_id);
      if (owner == index.end()) return item_failure("Missing favorite owner.");
      if (rows[owner->second].kind != "folder") return item_failure("Favorite owner is not a folder.");
    }
    if (row.children) {
      std::unordered_set<std::string_view> seen;
      for (const std::string& child : *row.children) {
        if (!seen.insert(child).second || child == row.id || !index.contains(child)) {
          return item_failure("Invalid favorite child reference.");
        }
      }
    }
  }

  // Kahn's count over the edges owner -> row and folder -> child.
  std::vector<std::vector<std::size_t>> targets(rows.size());
  std::vector<std::size_t> incoming(rows.size(), 0);
  auto add_edge = [&](std::size_t from, std::size_t to) {
    targets[from].push_back(to);
    ++incoming[to];
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ItemRow& row = rows[i];
    if (row.owner_parent_id) add_edge(index.at(*row.owner_parent_id), i);
    if (row.children) {
      for (const std::string& child : *row.children) add_edge(i, index.at(child));
    }
  }
  std::vector<std::size_t> work;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (incoming[i] == 0) work.push_back(i);
  }
  std::size_t visited = 0;
  while (!work.empty()) {
    const std::size_t node = work.back();
    work.pop_back();
    ++visited;
    for (std::size_t target : targets[node]) {
      if (--incoming[target] == 0) work.push_back(target);
    }
  }
  if (visited < rows.size()) return item_failure("Favorite effective graph contains a cycle.");
  return {};
}

}  // namespace vantrell
