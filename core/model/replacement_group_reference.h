#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Resolving a capture-group reference of a replacement template ("$1",
// "${007}", "${name}") to the group's position among the expression's
// capture groups.
namespace vantrell {

// Group number -> group position, for the expression's numbered groups.
using GroupNumberMap = std::map<std::uint64_t, std::size_t>;
// The capture groups in position order, each with its name when it has one.
using GroupNames = std::vector<std::optional<std::string>>;

// A reference of ASCII digits only is a number (leading zeros allowed; one
// that does not fit 64 bits is not found) looked up in `numbers` alone; any
// other text, the empty one included, is a name matched byte for byte, the
// first group with that name winning.
std::optional<std::size_t> lookup_group_reference(const GroupNumberMap& numbers, const GroupNames& names,
                                                  std::string_view reference);

}  // namespace vantrell
