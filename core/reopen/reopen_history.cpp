#include "core/reopen/reopen_history.h"

#include <unordered_set>

#include "core/reopen/reopen_path_key.h"

namespace vantrell {

namespace {

std::unordered_set<std::string> keys_of(const std::vector<std::string>& paths) {
  std::unordered_set<std::string> keys;
  for (const std::string& path : paths) {
    if (!path.empty()) keys.insert(reopen_path_key(path));
  }
  return keys;
}

}  // namespace

std::vector<std::string> filter_excluded_paths(const std::vector<std::string>& paths,
                                               const std::vector<std::string>& others, std::size_t limit) {
  std::vector<std::string> out;
  if (limit == 0) return out;
  const auto keys = keys_of(others);
  for (const std::string& path : paths) {
    if (path.empty() || keys.contains(reopen_path_key(path))) continue;
    out.push_back(path);
    if (out.size() >= limit) break;
  }
  return out;
}

std::vector<std::string> paths_not_in(const std::vector<std::string>& paths, const std::vector<std::string>& others) {
  return filter_excluded_paths(paths, others, paths.size());
}

std::optional<std::string> first_unopened_path(const std::vector<std::string>& history,
                                               const std::vector<std::string>& open) {
  const auto keys = keys_of(open);
  for (const std::string& path : history) {
    if (!path.empty() && !keys.contains(reopen_path_key(path))) return path;
  }
  return std::nullopt;
}

}  // namespace vantrell
