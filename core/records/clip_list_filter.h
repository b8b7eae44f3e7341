#pragma once

#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/base/error.h"
#include "core/json/json_record.h"

namespace vantrell {

// The source-program filter of one history page query (`processFilter`).
// No spec, a spec without a list and a spec with an empty list are three
// different filters.
struct ClipProcessFilterSpec {
  std::optional<std::vector<std::string>> include_exe_names;
  friend bool operator==(const ClipProcessFilterSpec&, const ClipProcessFilterSpec&) = default;
};

// Reads `processFilter` from the request's generic value: null gives no
// spec; an object or a one-element array gives one.
Result<std::optional<ClipProcessFilterSpec>> read_process_filter_spec(const json::Value& value);
// An object with its one key (null when the list is absent); null for no spec.
json::Value process_filter_spec_to_value(const std::optional<ClipProcessFilterSpec>& spec);

// The user's own row appearance of the history list. The texts are kept as
// given; the values in use are listed beside each member. A new value is the
// default custom appearance.
struct ClipListCustomAppearanceDto {
  std::string chrome = "hairline";  // "rounded", "hairline", "flush"
  std::string layout = "minimal";   // "standard", "minimal"
  bool show_process = false;
  bool show_time = false;
  // Each of "primary", "edit", "pin", "favorite", "delete".
  std::vector<std::string> hover_actions = {"primary", "pin", "delete"};
  friend bool operator==(const ClipListCustomAppearanceDto&, const ClipListCustomAppearanceDto&) = default;
};

// Null gives no appearance; every one of the five keys is required.
Result<std::optional<ClipListCustomAppearanceDto>> read_clip_list_custom_appearance(const json::Value& value);

const json::RecordCodec<ClipProcessFilterSpec>& json_record_codec(std::type_identity<ClipProcessFilterSpec>);
const json::RecordCodec<ClipListCustomAppearanceDto>& json_record_codec(
    std::type_identity<ClipListCustomAppearanceDto>);

}  // namespace vantrell
