#pragma once

#include <string>
#include <string_view>

// Letter case of a key name's first character, for the two key styles the
// program meets (camelCase and PascalCase). The full Unicode mapping is
// used, so one character may become several ("ß" gives "SS").
namespace vantrell::text {

std::string upper_first_char(std::string_view text);
std::string lower_first_char(std::string_view text);

}  // namespace vantrell::text
