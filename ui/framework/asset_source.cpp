#include "ui/framework/asset_source.h"

namespace vantrell::ui {

Result<std::string> MapAssetSource::load(std::string_view path) const {
  auto it = files_.find(path);
  if (it == files_.end()) return fail(Error::not_found("asset " + std::string(path)));
  return it->second;
}

std::vector<std::string> MapAssetSource::list(std::string_view prefix) const {
  std::vector<std::string> out;
  for (auto it = files_.lower_bound(prefix); it != files_.end() && it->first.starts_with(prefix); ++it) {
    out.push_back(it->first);
  }
  return out;
}

}  // namespace vantrell::ui
