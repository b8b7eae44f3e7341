#include "core/device_sync/sync_marker.h"

#include "core/base/sha256.h"
#include "core/device_sync/image_identity_key.h"
#include "core/json/json_reader.h"
#include "core/json/json_value.h"

namespace vantrell {

namespace {

constexpr std::size_t kMaxKeyedTextBytes = 1'048'576;

std::optional<json::Value> marker_object(const ClipboardSnapshot& snapshot) {
  if (!snapshot.sync_origin) return std::nullopt;
  auto value = json::json_from_slice(*snapshot.sync_origin);
  if (!value || !value->is_object()) return std::nullopt;
  return std::move(*value);
}

}  // namespace

Result<std::optional<std::string>> snapshot_content_key(const ClipboardSnapshot& snapshot) {
  if (snapshot.excluded || !snapshot.file_paths.empty() || snapshot.action_item || snapshot.action_steps) {
    return std::optional<std::string>();
  }
  if (snapshot.image_png) {
    VANTRELL_ASSIGN_OR_RETURN(auto key, image_identity_key(*snapshot.image_png));
    return std::optional<std::string>(std::move(key));
  }
  if (snapshot.text && snapshot.text->size() <= kMaxKeyedTextBytes && snapshot.text->find('\0') == std::string::npos) {
    return std::optional<std::string>("text:" + sha256_hex(*snapshot.text));
  }
  return std::optional<std::string>();
}

bool has_current_sync_marker(const ClipboardSnapshot& snapshot) {
  const auto marker = marker_object(snapshot);
  if (!marker) return false;
  const json::Value* version = marker->find("deviceSyncVersion");
  return version != nullptr && version->as_i64() == 1;
}

void verify_sync_marker_content(ClipboardSnapshot& snapshot) {
  if (!has_current_sync_marker(snapshot)) return;
  const auto marker = marker_object(snapshot);
  std::optional<std::string> marked;
  if (const json::Value* key = marker->find("contentKey"); key != nullptr && key->as_string() != nullptr) {
    marked = *key->as_string();
  }
  auto computed = snapshot_content_key(snapshot);
  const std::optional<std::string> own = computed ? *computed : std::nullopt;
  const bool keep = marked ? (own && *own == *marked) : !own;
  if (!keep) snapshot.sync_origin.reset();
}

}  // namespace vantrell
