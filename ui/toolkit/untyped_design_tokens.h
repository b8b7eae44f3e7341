#pragma once

#include <string_view>

#include "core/json/json_value.h"

// The design-token document as an untyped tree, for the sections that have
// no record (`editorDock` and its neighbours): values are looked up by
// section and key, each reading site with its own fallback.
namespace vantrell::ui {

// The built-in document parsed once per process and kept unchanged.
const json::Value& editor_design_tokens();

// The number under `section`/`key` narrowed to a float; `fallback` when the
// section is no object, the key is missing, the value is no number, is
// negative or lies beyond the double range. Zero is taken.
float design_token_number(const json::Value& document, std::string_view section, std::string_view key,
                          float fallback);

}  // namespace vantrell::ui
