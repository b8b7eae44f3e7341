#pragma once

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/json/json_value.h"
#include "core/records/favor_menu.h"
#include "core/records/favor_record.h"

// Which favourites folder the favourites menu opens for the window the user
// works in: each enabled rule of the menu's configuration is matched against
// a description of that window (process, class, title, browser address and an
// expression of the automation host); the menu takes the first rule that
// matches and can select a folder. User patterns always run with a match
// limit.
namespace vantrell {

// The active window as the menu code describes it.
struct WindowContext {
  std::string process_name;
  std::string class_name;
  std::string title;
  // The current browser tab's address, when the menu code fetched it.
  std::optional<std::string> url;
};

// Named text variables handed to an expression.
using ExpressionVariables = std::vector<std::pair<std::string, std::string>>;

// The automation host's expression evaluator: the expression's value or why
// it could not be evaluated.
using ExpressionEvaluator =
    std::function<std::expected<json::Value, std::string>(std::string_view expression, const ExpressionVariables&)>;

// "360se", "msedge", "chrome", "vivaldi", "firefox", "360chrome",
// "360chromex", ASCII letter case ignored.
bool is_browser(const WindowContext& context);

// Whether a piece of the list (split at ",", ";", "，", "；"; pieces not
// trimmed, empty ones skipped) equals the name ignoring ASCII letter case.
bool process_name_listed(std::string_view proc_names, std::string_view process_name);

// `procName`, `className` and `title`.
ExpressionVariables expression_variables(const WindowContext& context);

// Process list, class and title patterns, the expression ("$=" followed by
// it; only a result of false fails the rule, and without an evaluator the
// test passes) and the browser address, in that order.
bool rule_matches(const FavorMenuConfigItem& rule, const WindowContext& context,
                  const ExpressionEvaluator& evaluate = {});

// The first folder that holds something (children, or a favourite naming
// it as parent), else the first folder, else none.
std::optional<std::string> default_favourite_folder(const std::vector<FavorRecord>& favourites);

// The enabled rules that match and can select a folder, in configuration
// order; none with an empty favourites list.
std::vector<FavorMenuConfigItem> matching_rules(const std::vector<FavorMenuConfigItem>& rules,
                                                const WindowContext& context,
                                                const std::vector<FavorRecord>& favourites,
                                                const ExpressionEvaluator& evaluate = {});

// The lazy form: the next matching rule from `position` (advanced past it),
// or none at the end.
const FavorMenuConfigItem* next_matching_rule(const std::vector<FavorMenuConfigItem>& rules, std::size_t& position,
                                              const WindowContext& context,
                                              const std::vector<FavorRecord>& favourites,
                                              const ExpressionEvaluator& evaluate = {});

}  // namespace vantrell
