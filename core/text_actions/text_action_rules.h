#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.h"
#include "core/config/config_file.h"
#include "core/json/json_value.h"

// The user's text-action rules: generic JSON objects held as read from
// TextActionData.json, so keys this version does not know survive a load
// and a save. A rule has no stored id; it is addressed by its position.
namespace vantrell::text_actions {

using TextAction = json::Value;
using TextActionList = std::vector<TextAction>;

inline constexpr std::string_view kTextActionFileName = "TextActionData.json";

enum class TextActionKind : std::uint8_t {
  Internal = 1,
  SingleReplace = 2,
  ZExpression = 4,
  TovraskAction = 5,
  Pair = 6,
  Send = 7,
};

struct TextActionKindInfo {
  TextActionKind kind;
  std::string_view name;
  std::string_view label;
  bool needs_input;
};

// In the order the editor offers them.
std::span<const TextActionKindInfo> text_action_kinds();
const TextActionKindInfo& kind_info(TextActionKind kind);

struct ChoiceInfo {
  std::string_view id;
  std::string_view label;
};
std::span<const ChoiceInfo> internal_operations();
std::span<const ChoiceInfo> regex_option_names();

// A stored `Type`: a kind name (ASCII case ignored) or code; anything else,
// or nothing, is SingleReplace.
TextActionKind resolve_text_action_kind(const json::Value* type);
// The rule's `Type` (else `type`) without that fall-back.
std::optional<TextActionKind> strict_text_action_kind(const TextAction& rule);
// The kind of a stored rule: its `Type` (else `type`) resolved; a rule that
// is no object is SingleReplace.
TextActionKind rule_kind(const TextAction& rule);

json::Value default_text_action_data(TextActionKind kind);

// A key of a rule: the PascalCase spelling, else the camelCase one. Null
// when the rule has neither (or is no object).
const json::Value* rule_key(const TextAction& rule, std::string_view pascal, std::string_view camel);
// The data used by readers: a copy of `Data` (else `data`) whatever its
// type, else the kind's default.
json::Value rule_data(const TextAction& rule);

// A position text: trimmed, an optional "+", ASCII digits fitting 64 bits.
std::optional<std::uint64_t> parse_position_text(std::string_view text);

const TextAction* find_text_action(const TextActionList& rules, std::string_view position);

// What reading the rule file gave: the rules, or why the file could not be
// used (with line and column where the reader has them). A missing file is
// no rules and no error.
struct TextActionFileLoad {
  TextActionList rules;
  std::optional<std::string> error;
};
TextActionFileLoad load_text_actions(platform::FileSystem& fs, std::string_view path);

// Writes {"Actions": rules} through the configuration-file writer.
Status save_text_actions(const ConfigIo& io, std::string_view path, const TextActionList& rules);

}  // namespace vantrell::text_actions
