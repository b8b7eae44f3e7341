#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/text_actions/regex/group_numbering.h"
#include "core/text_actions/regex/pattern_mask.h"
#include "core/text_actions/regex/pattern_tree.h"

// The advanced route's view of a parsed masked pattern: marker groups turned
// back into backreferences and group tests, generated names back into the
// names the pattern gave, captures given slots, and the questions the route
// asks of the result.
namespace vantrell::text_actions {

struct ConvertContext {
  // Generated group name -> the name as written in the pattern.
  std::unordered_map<std::string, std::string> written_names;
  std::string marker_prefix;
  const std::vector<MaskEntry>* masks = nullptr;
  bool explicit_capture = false;
};

// Replaces parse-stage groups in place; `names` (holding the whole match's
// unnamed entry) gains one entry per distinct capture.
std::expected<void, RegexFailure> convert_engine_tree(PatternNode& node, const ConvertContext& context,
                                                      CaptureNames& names);

void renumber_captures(PatternNode& node, const std::vector<std::size_t>& slots);
bool contains_capture(const PatternNode& node);
bool requires_directional(const PatternNode& node);
// Slots in the order the printed pattern opens its groups.
void collect_capture_order(const PatternNode& node, bool reversed, std::vector<std::size_t>& order);
// Refuses what the non-backtracking option cannot run.
std::expected<void, RegexFailure> check_non_backtracking(const PatternNode& node);
std::string format_engine_error(std::string_view engine_text);

}  // namespace vantrell::text_actions
