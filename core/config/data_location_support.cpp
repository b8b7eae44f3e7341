#include "core/config/data_location_support.h"

#include "core/base/text.h"
#include "core/config/json_members.h"
#include "core/json/json_reader.h"
#include "platform/win32_error.h"

namespace vantrell::config_detail {

bool is_not_found(std::uint32_t code) { return platform::io_error_kind_name(code) == "NotFound"; }

std::optional<std::string> trimmed_variable(platform::SystemFacts& system, std::string_view name) {
  std::optional<std::string> value = system.environment().get(name);
  if (!value || !text::is_valid_utf8(*value)) return std::nullopt;
  std::string_view trimmed = text::trim(*value);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

Result<json::Value> parse_skipping_bom(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  return json::json_from_slice(bytes);
}

const json::Value* data_root_key_value(const json::Value& document) {
  const json::Object* object = document.as_object();
  if (!object) return nullptr;
  for (std::string_view key : {"dataRoot", "DataRoot", "path"}) {
    if (const json::Value* value = first_value(*object, key)) return value;
  }
  return nullptr;
}

}  // namespace vantrell::config_detail
