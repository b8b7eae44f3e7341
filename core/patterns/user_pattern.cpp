#include "core/patterns/user_pattern.h"

#include "core/patterns/pattern.h"

namespace vantrell {

bool regex_matches_ignoring_case(std::string_view pattern, std::string_view subject) {
  auto compiled = Pattern::compile(pattern, PatternOptions{.caseless = true});
  if (!compiled) return false;
  auto found = compiled->match(subject);
  return found && found->has_value();
}

}  // namespace vantrell
