#pragma once

#include <string_view>

// Patterns the user writes (window rules of the favourites menu and the
// like), tested against a subject with letter case ignored.
namespace vantrell {

// Whether the pattern matches anywhere in the subject (an empty pattern
// matches everything). A pattern that does not compile, or whose match runs
// into the match or depth limit, does not match: a user's pattern never
// stalls the caller.
bool regex_matches_ignoring_case(std::string_view pattern, std::string_view subject);

}  // namespace vantrell
