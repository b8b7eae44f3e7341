#include "core/storage_core/items/item_identity.h"

#include <algorithm>

#include "core/base/text.h"
#include "core/model/identity_key.h"
#include "core/storage_core/items/item_conversions.h"
#include "core/storage_core/items/payload_object.h"
#include "core/storage_core/resources/resource_context.h"
#include "core/storage_core/resources/resource_error.h"
#include "core/storage_core/resources/resource_path.h"
#include "core/storage_core/resources/resource_url.h"

namespace vantrell {

namespace {

}  // namespace

std::string identity_path_key(std::string_view text) {
  std::string key(text);
  std::replace(key.begin(), key.end(), '/', '\\');
  if (text::starts_with_ascii_ci(key, "\\\\?\\UNC\\")) {
    key.replace(0, 8, "\\\\");
  } else if (key.starts_with("\\\\?\\")) {
    key.erase(0, 4);
  }
  while (!key.empty() && key.back() == '\\') key.pop_back();
  return text::ascii_lower(key);
}

Result<std::string> item_image_identity(const NewerLayoutHandle& handle, std::string_view payload_json) {
  VANTRELL_ASSIGN_OR_RETURN(auto payload, parse_payload_object(payload_json));

  VANTRELL_ASSIGN_OR_RETURN(auto perceptual, payload_optional_text(payload, "perceptualHash"));
  if (perceptual) {
    const std::string_view trimmed = text::trim(*perceptual);
    if (!trimmed.empty()) return "image:phash:" + std::string(trimmed);
  }

  for (std::string_view key : {"sourceContentHash", "sourceHash", "sourceMd5"}) {
    VANTRELL_ASSIGN_OR_RETURN(auto hash, payload_optional_text(payload, key));
    if (!hash) continue;
    if (!hash->empty()) return "image:hash:" + std::string(text::trim(*hash));
    break;  // the first present key decides, even when it is empty
  }

  VANTRELL_ASSIGN_OR_RETURN(auto locator, payload_optional_text(payload, "sourceLocator"));
  if (!locator || locator->empty()) return item_failure("Image has no source locator.");
  VANTRELL_ASSIGN_OR_RETURN(auto base_text, payload_optional_text(payload, "locatorBase"));
  if (!base_text) return item_failure("Image locator has no base.");
  VANTRELL_ASSIGN_OR_RETURN(auto base, parse_resource_locator_base(*base_text));
  if (handle.fs == nullptr) return item_failure(resource_code::kRootMissing);
  VANTRELL_ASSIGN_OR_RETURN(auto context,
                            build_resource_context(*handle.fs, handle.selected_root, handle.source_aliases));

  if (auto resolved = resolve_resource_locator(context, *locator, base)) {
    auto rest = strip_resource_prefix(*resolved, context.selected_root);
    if (!rest) return item_failure("Resolved image identity escaped its selected root.");
    return "image:path:data_root:" + identity_path_key(path_text(*rest));
  }
  std::string taken = *locator;
  if (text::starts_with_ascii_ci(taken, "file:")) {
    if (auto local = file_url_to_local_path(taken)) taken = std::move(*local);
  }
  return "image:path:unresolved:" + *base_text + ":" + identity_path_key(taken);
}

Result<std::string> item_row_identity(const NewerLayoutHandle& handle, const ItemRow& row) {
  if (row.kind == "image") return item_image_identity(handle, row.payload_json);
  VANTRELL_ASSIGN_OR_RETURN(auto record, item_row_to_clip_record(handle, row));
  return record_identity_key(record);
}

}  // namespace vantrell
