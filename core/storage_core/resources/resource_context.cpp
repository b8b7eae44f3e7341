#include "core/storage_core/resources/resource_context.h"

#include "core/json/json_reader.h"
#include "core/storage_core/resources/migration_report.h"
#include "core/storage_core/resources/resource_error.h"
#include "core/storage_core/resources/resource_file.h"
#include "core/storage_core/resources/resource_path.h"

namespace vantrell {
namespace {

bool overlaps(std::string_view a, std::string_view b) {
  return resource_path_contains(a, b) || resource_path_contains(b, a);
}

// The aliases a report lists; none when it has no "sourceAliases".
Result<std::vector<std::string>> read_report_aliases(platform::FileSystem& fs, const std::string& root,
                                                     const std::string& report) {
  VANTRELL_ASSIGN_OR_RETURN(auto file, open_resource_file(fs, report, root));
  auto info = file->info();
  if (!info) return io_fail(info.error());
  if (info->size > kMigrationReportSizeLimit) return resource_fail(resource_code::kContextSizeLimit);

  VANTRELL_ASSIGN_OR_RETURN(
      auto bytes, read_resource_file_limited(*file, kMigrationReportSizeLimit, resource_code::kContextSizeLimit));
  file.reset();

  auto document = json::json_from_slice(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (!document) return resource_fail(resource_code::kInvalidContext);
  std::vector<std::string> aliases;
  const json::Object* object = document->as_object();
  const json::Value* listed = object != nullptr ? object->find("sourceAliases") : nullptr;
  if (listed == nullptr) return aliases;
  const json::Array* array = listed->as_array();
  if (array == nullptr) return resource_fail(resource_code::kInvalidContextAliases);
  for (const auto& element : *array) {
    const std::string* alias = element.as_string();
    if (alias == nullptr) return resource_fail(resource_code::kInvalidContextAlias);
    aliases.push_back(*alias);
  }
  return aliases;
}

}  // namespace

Result<ResourceContext> build_resource_context(platform::FileSystem& fs, std::string_view root,
                                               const std::vector<std::string>& aliases) {
  VANTRELL_ASSIGN_OR_RETURN(auto normalized_root, normalize_absolute_resource_path(root));
  VANTRELL_ASSIGN_OR_RETURN(auto inspected, inspect_resource_path(fs, normalized_root));
  if (!inspected) return resource_fail(resource_code::kRootMissing);
  if (!inspected->is_directory()) return resource_fail(resource_code::kRootNotDirectory);

  ResourceContext context;
  context.selected_root = std::move(normalized_root);
  for (const auto& alias : aliases) {
    if (alias.size() >= 4 && (alias.starts_with("\\\\?\\") || alias.starts_with("\\\\.\\"))) {
      return resource_fail(resource_code::kAliasDeviceRefused);
    }
    VANTRELL_ASSIGN_OR_RETURN(auto normalized, normalize_absolute_resource_path(alias));
    if (!resource_parent_path(normalized)) return resource_fail(resource_code::kAliasVolumeRootRefused);
    if (overlaps(normalized, context.selected_root)) return resource_fail(resource_code::kAliasOverlap);
    for (const auto& accepted : context.source_aliases) {
      if (overlaps(normalized, accepted)) return resource_fail(resource_code::kAliasOverlap);
    }
    context.source_aliases.push_back(std::move(normalized));
  }
  return context;
}

Result<ResourceContext> load_resource_context(platform::FileSystem& fs, std::string_view root) {
  VANTRELL_ASSIGN_OR_RETURN(auto normalized_root, normalize_absolute_resource_path(root));
  const std::string report = join_resource_path(normalized_root, kMigrationReportPath);
  VANTRELL_ASSIGN_OR_RETURN(auto inspected, inspect_resource_path(fs, report));
  std::vector<std::string> aliases;
  if (inspected) {
    VANTRELL_ASSIGN_OR_RETURN(auto listed, read_report_aliases(fs, normalized_root, report));
    aliases = std::move(listed);
  }
  return build_resource_context(fs, normalized_root, aliases);
}

}  // namespace vantrell
