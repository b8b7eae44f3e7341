#include "core/requests/clip_list_cache.h"

#include <algorithm>

#include "core/json/json_codec.h"
#include "core/json/json_value.h"

namespace vantrell {
namespace {

json::Value optional_int(const std::optional<std::int32_t>& value) {
  return value ? json::Value(static_cast<std::int64_t>(*value)) : json::Value();
}

json::Value process_filter_value(const std::optional<ClipProcessFilterSpec>& spec) {
  if (!spec) return json::Value();
  json::Value names;
  if (spec->include_exe_names) {
    json::Array list;
    for (const std::string& name : *spec->include_exe_names) list.push_back(json::Value(name));
    names = json::Value(std::move(list));
  }
  json::Object object;
  object.push_back("includeExeNames", std::move(names));
  return json::Value(std::move(object));
}

}  // namespace

std::string list_signature(const ListSignatureInputs& inputs) {
  json::Array hidden;
  for (const std::string& id : inputs.hidden_ids) hidden.push_back(json::Value(id));
  json::Array elements;
  elements.push_back(json::Value(inputs.query));
  elements.push_back(json::Value(inputs.type_key));
  elements.push_back(json::Value(static_cast<std::int64_t>(inputs.pin_filter)));
  elements.push_back(process_filter_value(inputs.process_filter));
  elements.push_back(optional_int(inputs.usage_filter));
  elements.push_back(optional_int(inputs.sort_type));
  elements.push_back(json::Value(std::move(hidden)));
  elements.push_back(json::Value(inputs.foreground_process));
  return json::to_text(json::Value(std::move(elements)));
}

std::optional<CachedPage> ClipListCache::lookup(const std::string& signature, const StoreStamps& stamps,
                                                std::size_t skip, std::size_t take) const {
  std::lock_guard lock(mutex_);
  if (!signature_ || *signature_ != signature || stamps_ != stamps) return std::nullopt;
  CachedPage page;
  page.total = ids_.size();
  if (skip < ids_.size()) {
    const std::size_t end = skip + std::min(take, ids_.size() - skip);
    page.ids.assign(ids_.begin() + static_cast<std::ptrdiff_t>(skip), ids_.begin() + static_cast<std::ptrdiff_t>(end));
  }
  return page;
}

void ClipListCache::replace(std::string signature, std::vector<std::string> ids, const StoreStamps& stamps) {
  std::lock_guard lock(mutex_);
  signature_ = std::move(signature);
  ids_ = std::move(ids);
  stamps_ = stamps;
}

}  // namespace vantrell
