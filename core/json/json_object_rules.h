#pragma once

#include <string_view>

#include "core/json/json_value.h"

// The member rules of documents the user keeps by hand (rule files, texts
// to reformat): a key given twice keeps its first position and its last
// value, and removing a key moves the last member into its place.
namespace vantrell::json {

// Applies the repeated-key rule to every object inside `value`.
void merge_repeated_keys(Value& value);

// Removes the member `key` (the last one, should it repeat), moving the
// object's last member into its place; false when there was none.
bool remove_member_moving_last(Object& object, std::string_view key);

}  // namespace vantrell::json
