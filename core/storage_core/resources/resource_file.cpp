#include "core/storage_core/resources/resource_file.h"

#include <algorithm>
#include <string>

#include "core/base/text.h"
#include "core/storage_core/resources/resource_error.h"
#include "core/storage_core/resources/resource_path.h"

namespace vantrell {

Result<std::optional<ResourceMetadata>> inspect_resource_path(platform::FileSystem& fs, std::string_view path) {
  VANTRELL_TRY(check_cloud_resource_path(path));
  if (path.size() < 3) return resource_fail(resource_code::kAbsolutePathRequired);
  std::string growing(path.substr(0, 3));  // the drive root, "C:\"
  auto segments = resource_path_segments(path);
  ResourceMetadata metadata;
  for (std::size_t i = 0; i <= segments.size(); ++i) {
    if (i > 0) growing = join_resource_path(growing, segments[i - 1]);
    auto info = fs.info(growing, /*follow_links=*/false);
    if (!info) {
      if (is_not_found_error(info.error())) return std::optional<ResourceMetadata>();
      return io_fail(info.error());
    }
    if (info->is_name_surrogate()) return resource_fail(resource_code::kLinkRefused);
    if (info->is_placeholder()) return resource_fail(resource_code::kLinkOrPlaceholderRefused);
    if (i < segments.size() && !info->is_directory()) return resource_fail(resource_code::kAncestorNotDirectory);
    metadata = *info;
  }
  return std::optional<ResourceMetadata>(metadata);
}

Status check_opened_resource_path(platform::File& file, std::string_view expected_path) {
  auto final_path = file.final_path();
  if (!final_path) return io_fail(final_path.error());
  if (!text::is_valid_utf8(*final_path)) return resource_fail(resource_code::kPathEncoding);
  VANTRELL_ASSIGN_OR_RETURN(auto actual, normalize_absolute_resource_path(*final_path));
  VANTRELL_ASSIGN_OR_RETURN(auto expected, normalize_absolute_resource_path(expected_path));
  if (!same_resource_place(actual, expected)) return resource_fail(resource_code::kOpenedPathChanged);
  return {};
}

Result<ResourceFile> open_resource_file(platform::FileSystem& fs, std::string_view path,
                                        std::optional<std::string_view> selected_root) {
  if (selected_root && !resource_path_contains(*selected_root, path)) {
    return resource_fail(resource_code::kOutsideSelectedRoot);
  }
  VANTRELL_ASSIGN_OR_RETURN(auto inspected, inspect_resource_path(fs, path));
  if (!inspected) return resource_fail(resource_code::kMissing);
  if (inspected->is_directory()) return resource_fail(resource_code::kNotRegularFile);

  auto file = fs.open({std::string(path), platform::kGenericRead, platform::kFileShareRead,
                       platform::Disposition::OpenExisting, platform::kFileFlagOpenReparsePoint});
  if (!file) return io_fail(file.error());
  // The entry may have been swapped between the walk and the open.
  auto info = (*file)->info();
  if (!info) return io_fail(info.error());
  if (info->is_name_surrogate()) return resource_fail(resource_code::kLinkRefused);
  if (info->is_placeholder()) return resource_fail(resource_code::kLinkOrPlaceholderRefused);
  VANTRELL_TRY(check_opened_resource_path(**file, path));
  return std::move(*file);
}

Result<std::vector<std::uint8_t>> read_resource_file_limited(platform::File& file, std::uint64_t limit,
                                                             std::string_view over_limit_code) {
  std::vector<std::uint8_t> bytes;
  std::vector<std::byte> buffer(65'536);
  while (bytes.size() <= limit) {
    const std::uint64_t room = limit + 1 - bytes.size();
    auto n = file.read(std::span(buffer.data(), static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), room))));
    if (!n) return io_fail(n.error());
    if (*n == 0) return bytes;
    auto* data = reinterpret_cast<const std::uint8_t*>(buffer.data());
    bytes.insert(bytes.end(), data, data + *n);
  }
  return resource_fail(over_limit_code);
}

Status check_resource_file(platform::FileSystem& fs, std::string_view path) {
  VANTRELL_ASSIGN_OR_RETURN(auto normalized, normalize_absolute_resource_path(path));
  VANTRELL_TRY(open_resource_file(fs, normalized));
  return {};
}

}  // namespace vantrell
