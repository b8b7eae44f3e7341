#include "core/settings/request_params.h"

#include <string_view>

#include "core/base/text.h"
#include "core/settings/config_id.h"

namespace vantrell {

Result<std::string> param_config_id(const json::Value& params) {
  const json::Value* value = params.find("configId");
  const std::string* id = value ? value->as_string() : nullptr;
  if (!id || text::is_blank(*id)) return fail(Error::other("configId is required."));
  return parse_config_id(*id);
}

Result<std::string> param_item_id(const json::Value& params) {
  for (std::string_view key : {"id", "itemId", "endId"}) {
    const json::Value* value = params.find(key);
    const std::string* id = value ? value->as_string() : nullptr;
    if (id && !id->empty()) return *id;
  }
  return fail(Error::other("endId is required."));
}

std::vector<std::string> param_item_ids(const json::Value& params) {
  std::vector<std::string> ids;
  const json::Value* value = params.find("ids");
  const json::Array* array = value ? value->as_array() : nullptr;
  if (!array) return ids;
  for (const json::Value& element : *array) {
    const std::string* id = element.as_string();
    if (!id) continue;
    const std::string_view trimmed = text::trim(*id);
    if (!trimmed.empty()) ids.emplace_back(trimmed);
  }
  return ids;
}

Result<std::vector<std::string>> require_item_ids(const json::Value& params) {
  if (params.is_null()) return fail(Error::other("Request body is required."));
  std::vector<std::string> ids = param_item_ids(params);
  if (ids.empty()) return fail(Error::other("ids is empty."));
  return ids;
}

}  // namespace vantrell
