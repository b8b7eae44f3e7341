#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.h"

namespace vantrell::ui {

// Where the app's built-in files (icons, pictures) come from. Installed once
// when the app is created; elements name assets by path ("close.svg").
class AssetSource {
 public:
  virtual ~AssetSource() = default;
  // The file's bytes; not-found error for an unknown path.
  virtual Result<std::string> load(std::string_view path) const = 0;
  // Paths that start with `prefix`, in ascending byte order.
  virtual std::vector<std::string> list(std::string_view prefix) const = 0;
};

// An asset source over an in-memory table.
class MapAssetSource final : public AssetSource {
 public:
  MapAssetSource() = default;
  explicit MapAssetSource(std::map<std::string, std::string, std::less<>> files) : files_(std::move(files)) {}
  void add(std::string path, std::string bytes) { files_.insert_or_assign(std::move(path), std::move(bytes)); }
  Result<std::string> load(std::string_view path) const override;
  std::vector<std::string> list(std::string_view prefix) const override;

 private:
  std::map<std::string, std::string, std::less<>> files_;
};

}  // namespace vantrell::ui
