#include "core/storage_core/resources/resource_locator.h"

#include "core/base/text.h"
#include "core/storage_core/resources/resource_error.h"
#include "core/storage_core/resources/resource_path.h"
#include "core/storage_core/resources/resource_url.h"
#include "platform/windows_path.h"

namespace vantrell {

Result<ResourceLocatorBase> parse_resource_locator_base(std::string_view text) {
  if (text == "image_root") return ResourceLocatorBase::ImageRoot;
  if (text == "data_root") return ResourceLocatorBase::DataRoot;
  if (text == "absolute") return ResourceLocatorBase::Absolute;
  return resource_fail(resource_code::kUnsupportedLocatorBase);
}

std::string_view resource_locator_base_name(ResourceLocatorBase base) {
  switch (base) {
    case ResourceLocatorBase::ImageRoot: return "image_root";
    case ResourceLocatorBase::DataRoot: return "data_root";
    case ResourceLocatorBase::Absolute: return "absolute";
  }
  return "absolute";
}

Result<std::string> resolve_resource_locator(const ResourceContext& context, std::string_view locator,
                                             ResourceLocatorBase base) {
  if (locator.empty() || locator.find('\0') != std::string_view::npos) {
    return resource_fail(resource_code::kInvalidLocator);
  }
  std::string decoded;
  if (locator.size() >= 5 && text::equals_ascii_ci(locator.substr(0, 5), "file:")) {
    VANTRELL_ASSIGN_OR_RETURN(auto path, file_url_to_local_path(locator));
    decoded = std::move(path);
    locator = decoded;
  }

  std::string candidate;
  if (platform::is_absolute_windows_path(locator)) {
    VANTRELL_ASSIGN_OR_RETURN(auto absolute, normalize_absolute_resource_path(locator));
    if (auto below_root = strip_resource_prefix(absolute, context.selected_root)) {
      candidate = join_resource_path(context.selected_root, *below_root);
    } else {
      bool mapped = false;
      for (const auto& alias : context.source_aliases) {
        if (auto below_alias = strip_resource_prefix(absolute, alias)) {
          candidate = join_resource_path(context.selected_root, *below_alias);
          mapped = true;
          break;
        }
      }
      if (!mapped) return resource_fail(resource_code::kUnmappedExternal);
    }
  } else {
    VANTRELL_ASSIGN_OR_RETURN(auto relative, normalize_relative_resource_path(locator));
    switch (base) {
      case ResourceLocatorBase::ImageRoot:
        candidate = join_resource_path(join_resource_path(context.selected_root, "Image"), relative);
        break;
      case ResourceLocatorBase::DataRoot:
        candidate = join_resource_path(context.selected_root, relative);
        break;
      case ResourceLocatorBase::Absolute:
        return resource_fail(resource_code::kAbsoluteResourceRequired);
    }
  }

  if (!resource_path_contains(context.selected_root, candidate)) {
    return resource_fail(resource_code::kOutsideSelectedRoot);
  }
  VANTRELL_TRY(check_cloud_resource_path(candidate));
  return candidate;
}

}  // namespace vantrell
