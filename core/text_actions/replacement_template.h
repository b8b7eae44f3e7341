#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/text_actions/regex/group_numbering.h"
#include "core/text_actions/regex/regex_options.h"

// The replacement text of a regular-expression rule, parsed once per run
// into pieces: literal text, a group slot, or the input before the match,
// after it, or whole. "$" starts every substitution, the .NET way.
namespace vantrell::text_actions {

// The groups of a compiled pattern as a template reaches them: dialect group
// numbers and names, each naming a slot (slot 0 is the whole match).
struct TemplateGroups {
  std::vector<std::pair<std::int32_t, std::size_t>> numbers;  // number -> slot, ascending numbers
  std::vector<std::pair<std::string, std::size_t>> names;     // name -> slot

  std::optional<std::size_t> slot_of_number(std::int32_t number) const;
  std::optional<std::size_t> slot_of_name(std::string_view name) const;
};

// The template's view of a compiled pattern's capture names and numbering.
TemplateGroups template_groups(const CaptureNames& names, const GroupNumbering& numbering);

struct TemplatePiece {
  enum class Kind { Literal, Group, Before, After, Whole };
  Kind kind = Kind::Literal;
  std::string literal;   // Literal
  std::size_t slot = 0;  // Group
  friend bool operator==(const TemplatePiece&, const TemplatePiece&) = default;
};

// Fails only on a group number above 2147483647; every other unusable "$"
// stays a literal dollar sign. `ecmascript` reads "$" + digits as the
// longest leading run that names an existing group.
std::expected<std::vector<TemplatePiece>, RegexFailure> parse_replacement_template(std::string_view replacement,
                                                                                   const TemplateGroups& groups,
                                                                                   bool ecmascript);

}  // namespace vantrell::text_actions
