#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/text_actions/regex/regex_options.h"

// Masking of a translated pattern before the backtracking engine parses it:
// named groups get generated names, backreferences become marker groups and
// conditionals get a condition the engine can read. What a marker replaced is
// kept in side tables, and the tree conversion restores it by the marker
// prefix (a text that does not occur in the pattern).
namespace vantrell::text_actions {

struct MaskEntry {
  bool condition = false;  // false: a backreference
  std::string reference;   // a group name or a decimal number
  friend bool operator==(const MaskEntry&, const MaskEntry&) = default;
};

struct MaskedGroup {
  std::optional<std::string> name;  // none for an unnamed group
  std::size_t open = 0;             // byte position of its "("
  friend bool operator==(const MaskedGroup&, const MaskedGroup&) = default;
};

struct MaskedPattern {
  std::string text;
  std::vector<MaskEntry> masks;
  std::vector<MaskedGroup> groups;  // capturing groups in the order they open
  // Generated group name -> the name as written (a balancing "a-b" whole).
  std::vector<std::pair<std::string, std::string>> names;
};

// The second pass's knowledge of the groups: for each group number the
// earliest position at which a group with it opens, and one more than the
// highest number (at most 2147483647).
struct MaskGroupTable {
  std::map<std::int32_t, std::size_t> first_open;
  std::int32_t bound = 0;
};

std::expected<MaskedPattern, RegexFailure> mask_pattern(std::string_view pattern, std::string_view marker_prefix,
                                                        RegexOptions options,
                                                        const std::optional<MaskGroupTable>& groups);

// A group name the dialect accepts: a letter, non-spacing mark or connector
// and then also digits, or ASCII digits alone.
bool is_valid_group_name(std::string_view name);

// "name1-name2" of a balancing group: name1 empty or valid, name2 valid.
struct BalancingName {
  std::string_view capture;  // name1, empty when none
  std::string_view pop;      // name2
};
std::optional<BalancingName> split_balancing_name(std::string_view name);

}  // namespace vantrell::text_actions
