#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/json/json_value.h"
#include "core/verbs/verb.h"

namespace vantrell {

// The words of a line by the system's command-line rules (quotes group,
// backslashes before quotes escape). A line that is not valid UTF-8 goes to
// a plain splitter: white space separates, each double quote toggles
// grouping and is dropped, empty words are dropped.
std::vector<std::string> split_verb_words(std::string_view line);

// A parsed verb, or the error text of a malformed line. Family and action
// words ignore ASCII case; option names do not.
std::variant<Verb, std::string> parse_verb_line(std::string_view line);

// {"ok": true} followed by the members of `extra` when it is an object (an
// "ok" there replaces the value and keeps the first place).
json::Value verb_ok_reply(const json::Value& extra);

}  // namespace vantrell
