#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.h"

// Resource locators: the texts records keep to point at their files (an
// absolute path, a file URL, or a path relative to the data root or its
// image folder), resolved to a normalised absolute path inside the selected
// root. Nothing here touches the file system.
namespace vantrell {

// What a locator is resolved against: the data root the records belong to,
// and the folders the same data lived in before it was moved (contents of an
// alias count as lying at the same relative place under the root). All
// paths normalised (resource_path.h).
struct ResourceContext {
  std::string selected_root;
  std::vector<std::string> source_aliases;

  friend bool operator==(const ResourceContext&, const ResourceContext&) = default;
};

// How a relative locator is anchored: under the root's "Image" folder, under
// the root itself, or not at all (refused).
enum class ResourceLocatorBase { ImageRoot, DataRoot, Absolute };

// "image_root", "data_root" or "absolute", exactly; any other text gives
// "unsupported_resource_locator_base".
Result<ResourceLocatorBase> parse_resource_locator_base(std::string_view text);
std::string_view resource_locator_base_name(ResourceLocatorBase base);

// The normalised absolute path inside the selected root that a locator
// names. An absolute path (or file URL) outside the root is mapped from the
// first alias that contains it, else refused as "unmapped_external_resource".
// The root part keeps the root's spelling, the rest the locator's. The path
// is not checked for existence.
Result<std::string> resolve_resource_locator(const ResourceContext& context, std::string_view locator,
                                             ResourceLocatorBase base);

}  // namespace vantrell
