#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/text_actions/regex/regex_options.h"

// The .NET numbering of a pattern's groups. The capture-name list holds one
// optional name per distinct capture, position 0 being the whole match; a
// slot is a position in it.
namespace vantrell::text_actions {

using CaptureNames = std::vector<std::optional<std::string>>;

struct GroupNumbering {
  std::map<std::int64_t, std::size_t> numbers;  // group number -> slot, 0 -> 0 included
  std::vector<std::size_t> slots;               // per list position; positions sharing a number share a slot
};

// Unnamed groups first (1, 2, ...), then groups named by a number, then the
// other named groups on the next free numbers; a number name starting with
// "0" must repeat a number already given.
std::expected<GroupNumbering, RegexFailure> number_groups(const CaptureNames& names);

// A reference of digits is a group number; any other text the first equal
// name. Nothing when it names no group.
std::optional<std::size_t> resolve_group_reference(std::string_view reference, const CaptureNames& names,
                                                   const GroupNumbering& numbering);

}  // namespace vantrell::text_actions
