#include "ui/toolkit/untyped_design_tokens.h"

#include <cmath>
#include <limits>

#include "core/json/json_reader.h"
#include "ui/toolkit/design_tokens.h"

namespace vantrell::ui {

const json::Value& editor_design_tokens() {
  static const json::Value document = [] {
    auto v = json::json_from_slice(builtin_design_tokens_document());
    return v ? std::move(*v) : json::Value();
  }();
  return document;
}

float design_token_number(const json::Value& document, std::string_view section, std::string_view key,
                          float fallback) {
  const json::Object* root = document.as_object();
  const json::Value* sec = root ? root->find(section) : nullptr;
  const json::Object* object = sec ? sec->as_object() : nullptr;
  const json::Value* value = object ? object->find(key) : nullptr;
  auto number = value ? value->as_f64() : std::nullopt;
  if (!number || !std::isfinite(*number) || *number < 0) return fallback;
  if (*number > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
  return static_cast<float>(*number);
}

}  // namespace vantrell::ui
