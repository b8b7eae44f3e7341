#pragma once

#include <string>
#include <string_view>

#include "core/json/json_value.h"

namespace vantrell::text_actions {

// `Prefix` + text + `Suffix`; with `Trim` the text loses white space at both
// ends first; with `MultiLines` every non-empty piece between CRs and LFs is
// wrapped on its own and the pieces are joined with CR LF. Never fails.
std::string run_pair_action(const json::Value& data, std::string_view input);

}  // namespace vantrell::text_actions
