#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "core/json/json_value.h"
#include "core/text_actions/text_action_rules.h"

// Version tokens of rules: positions shift when an earlier rule goes, so a
// client sends back the token it saw and a change is refused when the rule
// at that position no longer has it.
namespace vantrell::text_actions {

// "sha256:" + the digest of the rule's compact JSON with every object's
// keys sorted and the top-level `Common`/`common` left out.
std::string text_action_version_token(const TextAction& rule);

// The bilingual messages, in the effective UI language.
std::string missing_token_message();
std::string moved_rule_message();
std::string changed_rule_message();

// None when the request has no `expectedRuleToken`; the token as sent when
// it holds more than white space; else the missing-token message.
std::expected<std::optional<std::string>, std::string> read_expected_rule_token(const json::Value& request);

// The index of the rule at `position` whose token is `token`.
std::expected<std::size_t, std::string> find_rule_by_version(const TextActionList& rules, std::string_view position,
                                                             std::string_view token);

}  // namespace vantrell::text_actions
