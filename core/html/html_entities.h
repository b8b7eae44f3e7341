#pragma once

#include <span>
#include <string_view>

// The named character references of the HTML standard ("amp;" -> "&"),
// sorted by name; names with and without the final ";" are separate
// entries, as in the standard's table.
namespace vantrell::html {

struct NamedReference {
  std::string_view name;
  std::string_view characters;  // UTF-8
};

std::span<const NamedReference> named_references();

}  // namespace vantrell::html
